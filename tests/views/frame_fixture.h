// A frame with its document and a recording host, as start-up makes them,
// with six empty popups on its menu bar so that popups can be addressed by
// position; its string table answers "string <number>". The document's
// planes come from an allocator that can be told to fail.
#pragma once

#include <gtest/gtest.h>

#include <QMenuBar>
#include <QPalette>
#include <QTemporaryDir>

#include "document/tessilo_doc.h"
#include "document/test_allocator.h"
#include "support/fake_qt_host.h"
#include "views/main_frame.h"
#include "views/tessilo_view.h"

class FrameTest : public ::testing::Test {
   protected:
    FrameTest() : document(host, allocator), frame(document, &NumberedString) {
        QPalette palette = frame.palette();
        palette.setColor(QPalette::Base, kTestWindowColour);
        frame.setPalette(palette);
        for (int position = 0; position < 6; ++position) {
            frame.menuBar()->addMenu(QStringLiteral("popup %1").arg(position));
        }
        host.AttachFrame(&frame);
    }

    static QString NumberedString(std::int32_t id) { return QStringLiteral("string %1").arg(id); }

    // Loads `path` the way the open command does after the dialog.
    void Open(const std::string& path) {
        ASSERT_EQ(document.LoadBmpFile(path), 1) << path;
        document.ShowLoadedImage(path);
    }

    CTessiloView& Left() { return *frame.GetLeftView(); }
    CTessiloView& Right() { return *frame.GetRightView(); }

    QTemporaryDir dir;
    FakeQtHost host;
    TestPlaneAllocator allocator;  // fails on demand
    CTessiloDoc document;
    CMainFrame frame;
};
