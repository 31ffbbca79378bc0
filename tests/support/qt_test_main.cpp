// The main of the window tests: no display is needed, and test discovery at
// build time runs without the tests' environment, so the platform is chosen
// here, before the application exists.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
