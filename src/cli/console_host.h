// The document's host when there is no window: a message box becomes its text
// and a newline on the error stream, nothing else has anything to show, and
// there is no dialog to run and no pane to size.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "framework/host.h"

class CConsoleHost final : public CDocumentHost {
   public:
    explicit CConsoleHost(std::ostream& err) : m_err(err) {}

    void MessageBox(const std::string& text) override;
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void EnableMenuPopup(std::int32_t, bool) override {}
    void DrawMenuBar() override {}
    void SetTitle(const std::string&) override {}
    void UpdateAllViews() override {}
    std::optional<std::string> RunOpenFileDialog(const OpenFileDialogSettings&) override {
        return std::nullopt;
    }
    void RunHistogramDialog() override {}
    CSurfaceView* GetActiveView() override { return nullptr; }

    // Whether any message has been shown, so a refusal without one can still
    // be reported.
    bool MessageShown() const { return m_messageShown; }

   private:
    std::ostream& m_err;
    bool m_messageShown = false;
};
