// The whole program as start-up makes it, with a recording host, and the
// menu bar addressed the way a user reaches it: a popup by position, opened
// (its update handlers run) before one of its items is chosen.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QTemporaryDir>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "app/tessilo_app.h"
#include "document/tessilo_doc.h"
#include "support/fake_qt_host.h"
#include "views/main_frame.h"
#include "views/tessilo_view.h"

// What is written to std::cerr for the life of this object.
class CerrCapture {
   public:
    CerrCapture() : m_previous(std::cerr.rdbuf(m_text.rdbuf())) {}
    ~CerrCapture() { std::cerr.rdbuf(m_previous); }
    CerrCapture(const CerrCapture&) = delete;
    CerrCapture& operator=(const CerrCapture&) = delete;

    std::string Text() const { return m_text.str(); }

   private:
    std::ostringstream m_text;
    std::streambuf* m_previous;
};

class AppTest : public ::testing::Test {
   protected:
    ~AppTest() override { app.reset(); }

    void Start(const QStringList& arguments = {QStringLiteral("tessilo")}) {
        // The surfaces are process-wide: the old window lets go of them first.
        app.reset();
        app = std::make_unique<CTessiloApp>(host);
        ASSERT_TRUE(app->InitInstance(arguments));
        frame = app->GetMainWnd();
        QPalette palette = frame->palette();
        palette.setColor(QPalette::Base, kTestWindowColour);
        frame->setPalette(palette);
    }

    QMenu& Popup(int position) { return *frame->menuBar()->actions().at(position)->menu(); }
    bool PopupEnabled(int position) {
        return frame->menuBar()->actions().at(position)->isEnabled();
    }

    // Opens the popup at `position` as a click would, so that its items show
    // their current states.
    QMenu& Open(int position) {
        QMenu& popup = Popup(position);
        EXPECT_TRUE(PopupEnabled(position)) << "popup " << position << " is grayed";
        emit popup.aboutToShow();
        return popup;
    }

    static QAction* Item(QMenu& popup, std::int32_t id) {
        for (QAction* action : popup.actions()) {
            if (action->data().isValid() && action->data().toInt() == id) return action;
        }
        ADD_FAILURE() << "no item " << id;
        return nullptr;
    }

    // Chooses the item `id` of the popup at `position`.
    void Choose(int position, std::int32_t id) {
        QMenu& popup = Open(position);
        QAction* item = Item(popup, id);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled()) << "item " << id << " is grayed";
        item->trigger();
        emit popup.aboutToHide();
    }

    QString Caption(const std::string& path) const {
        return QString::fromStdString(path) + QStringLiteral(" - Tessilo");
    }

    CTessiloView& Left() { return *frame->GetLeftView(); }
    CTessiloView& Right() { return *frame->GetRightView(); }
    CTessiloDoc& Document() { return *app->GetDocument(); }

    QTemporaryDir dir;
    FakeQtHost host;
    std::unique_ptr<CTessiloApp> app;
    CMainFrame* frame = nullptr;
};
