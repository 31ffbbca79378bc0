/*
 * Turns the menu and accelerator tables into Qt actions on the frame. AddPopup prepares one popup
 * and AddEntries fills it, each calling the other for nested popups. Commands go back through the
 * frame: a menu item calls OnCmdMsg, a key RunAccelerator.
 */
#include "app/menu_bar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "views/main_frame.h"

namespace {

QMenu* AddPopup(CMainFrame& frame, QMenu* popup, const MenuItem& entry);

void AddEntries(CMainFrame& frame, QMenu& popup, std::span<const MenuItem> entries) {
    for (const MenuItem& entry : entries) {
        // Tested first, because a separator has no items either and would otherwise be taken for a
        // command.
        if (entry.text == nullptr) {
            popup.addSeparator();
        } else if (!entry.items.empty()) {
            AddPopup(frame, popup.addMenu(QString::fromUtf8(entry.text)), entry);
        } else {
            QAction* action = popup.addAction(QString::fromUtf8(entry.text));
            action->setData(entry.id);
            action->setStatusTip(StatusPrompt(entry.id));
            // Copied so that the lambda, which runs much later, holds no reference to the table
            // entry.
            const std::int32_t id = entry.id;
            QObject::connect(action, &QAction::triggered, &frame,
                             [&frame, id] { frame.OnCmdMsg(id, nullptr); });
        }
    }
}

QMenu* AddPopup(CMainFrame& frame, QMenu* popup, const MenuItem& entry) {
    popup->menuAction()->setEnabled(!entry.grayed);
    frame.TrackPopup(*popup);
    AddEntries(frame, *popup, entry.items);
    return popup;
}

}  // namespace

void BuildMenuBar(CMainFrame& frame, std::span<const MenuItem> menu) {
    for (const MenuItem& entry : menu) {
        AddPopup(frame, frame.menuBar()->addMenu(QString::fromUtf8(entry.text)), entry);
    }
}

void InstallAccelerators(CMainFrame& frame, std::span<const Accelerator> accelerators) {
    for (const Accelerator& accelerator : accelerators) {
        auto* action = new QAction(&frame);
        action->setShortcut(QKeySequence(accelerator.keys));
        action->setShortcutContext(Qt::WindowShortcut);
        const std::int32_t id = accelerator.id;
        QObject::connect(action, &QAction::triggered, &frame,
                         [&frame, id] { frame.RunAccelerator(id); });
        // The action sits in no menu; adding it to the frame is what makes its shortcut work.
        frame.addAction(action);
    }
}
