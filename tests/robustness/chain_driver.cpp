// The window program started as `tessilo FILE` starts it, then driven
// through its menu bar as a user would: every command of the processing
// menus, the histogram and the about box, then "アプリケーションの終了(&X)".
// Modal dialogs are shown, painted and closed at once. Exit status 0 when the
// file loaded and every item was there and enabled; 1 otherwise, with the
// reason on standard error. Used to see what the program leaves on disk.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "app/tessilo_app.h"
#include "framework/command_ids.h"
#include "imaging/geometry.h"
#include "views/main_frame.h"
#include "views/qt_host.h"

namespace {

class CClosingHost final : public CQtHost {
   public:
    int RunModal(QDialog& dialog) override {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            std::fprintf(stderr, "message: %s\n", box->text().toUtf8().constData());
            failed = true;
        }
        dialog.show();
        QCoreApplication::processEvents();
        dialog.accept();
        return QDialog::Accepted;
    }

    bool failed = false;
};

// Opens the popup as a click would, so its update handlers run, then chooses
// the item; false when the item is missing or grayed.
bool Choose(CMainFrame& frame, int position, std::int32_t id) {
    QMenu* popup = frame.menuBar()->actions().at(position)->menu();
    emit popup->aboutToShow();
    for (QAction* item : popup->actions()) {
        if (item->data().isValid() && item->data().toInt() == id && item->isEnabled()) {
            item->trigger();
            emit popup->aboutToHide();
            return true;
        }
    }
    std::fprintf(stderr, "item %d of popup %d is missing or grayed\n", id, position);
    return false;
}

constexpr std::pair<int, std::int32_t> kChain[] = {
    {POPUP_GREY, ID_MONO},          {POPUP_GREY, ID_MONO2},
    {POPUP_GREY, ID_HLS},           {POPUP_GREY, ID_HLS2},
    {POPUP_GREY, ID_GRAPH},         {POPUP_BINARIZE, ID_BIN_BATCH},
    {POPUP_BINARIZE, ID_BIN_LOCAL}, {POPUP_BINARIZE, ID_BIN_HYSTERESIS},
    {POPUP_PROCESS, ID_THIN},       {POPUP_PROCESS, ID_THIN2},
    {POPUP_PROCESS, ID_SHRINK},     {POPUP_PROCESS, ID_EXPAND},
    {POPUP_PROCESS, ID_DENOISE},    {POPUP_HELP, ID_APP_ABOUT},
    {POPUP_FILE, ID_APP_EXIT},
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    CClosingHost host;
    CTessiloApp tessilo(host);
    if (!tessilo.InitInstance(QApplication::arguments())) return 1;
    if (g_imageLoaded != -1) {
        std::fputs("the file named on the command line did not load\n", stderr);
        return 1;
    }
    QTimer::singleShot(0, [&] {
        for (const auto& [position, id] : kChain) {
            if (!Choose(*tessilo.GetMainWnd(), position, id)) {
                host.failed = true;
                QApplication::exit(1);
                return;
            }
        }
    });
    const int status = QApplication::exec();
    return status != 0 || host.failed ? 1 : 0;
}
