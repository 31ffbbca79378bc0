// CQtHost: the document's window system, in Qt. Message boxes are warnings
// captioned "Tessilo" with an OK button only; the wait cursor nests; popups
// are enabled and grayed by their position on the frame's menu bar; the
// caption is "<title> - Tessilo", the title kUntitledTitle ("無題") until the
// document sets one; redraws repaint both panes; the open-file dialog starts
// on "Image24.bmp".
//
// Every modal dialog (message box, open-file dialog, histogram dialog, about
// box) runs through RunModal, the one place tests replace.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/host.h"

class CMainFrame;
class QDialog;

class CQtHost : public CDocumentHost {
   public:
    CQtHost() = default;
    CQtHost(const CQtHost&) = delete;
    CQtHost& operator=(const CQtHost&) = delete;

    // The frame is made after the document that talks to this host; until it
    // is attached, titles are kept and everything else is a no-op.
    void AttachFrame(CMainFrame* frame);

    // Runs `dialog` modally; its result code (QDialog::Accepted, ...).
    virtual int RunModal(QDialog& dialog);

    void MessageBox(const std::string& text) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void EnableMenuPopup(std::int32_t position, bool enabled) override;
    void DrawMenuBar() override;
    void SetTitle(const std::string& title) override;
    void UpdateAllViews() override;
    std::optional<std::string> RunOpenFileDialog(const OpenFileDialogSettings& settings) override;
    void RunHistogramDialog() override;
    CSurfaceView* GetActiveView() override;

   private:
    void ShowCaption();

    CMainFrame* m_pFrame = nullptr;
    std::string m_title = kUntitledTitle;
};
