// The main() of the window tests: a QApplication on Qt's offscreen platform,
// so they run without a display. The platform is set here, not in the test's
// environment, because test discovery runs the binary at build time without
// that environment.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
