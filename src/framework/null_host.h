// A host with no window: nothing to show, no dialog to run, no pane to size.
// The benchmarks use it as it is; the command-line tool derives from it to
// print its messages.
#pragma once

#include "framework/host.h"

class CNullHost : public CDocumentHost {
   public:
    void MessageBox(const std::string&) override {}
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
};
