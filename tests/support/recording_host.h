// A host that records everything the document asks of the window system, so
// tests can check messages, menus, titles and redraws without a display.
// The open-file dialog answers from a script; with no answer left it cancels.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/host.h"

// A pane that remembers the scroll sizes the surface rebuilds gave it.
class RecordingView final : public CSurfaceView {
   public:
    void SetScrollSizes(std::int32_t width, std::int32_t height) override;

    std::vector<std::pair<std::int32_t, std::int32_t>> scrollSizes;
};

class RecordingHost final : public CDocumentHost {
   public:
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

    std::vector<std::string> messages;
    // Popups by position, as the menu resource starts: only "ファイル(&F)" and
    // "ヘルプ(&H)" enabled. `popupsShown` is the state at the last DrawMenuBar.
    std::array<bool, 6> popups{true, false, false, false, true, false};
    std::array<bool, 6> popupsShown{true, false, false, false, true, false};
    std::int32_t drawMenuBarCount = 0;
    std::vector<std::string> titles;
    std::int32_t updateAllViewsCount = 0;
    std::int32_t waitDepth = 0;
    std::int32_t deepestWait = 0;
    std::int32_t unmatchedWaitEnds = 0;
    std::deque<std::optional<std::string>> openDialogAnswers;
    std::vector<OpenFileDialogSettings> openDialogRuns;
    std::int32_t histogramRuns = 0;
    RecordingView* activeView = nullptr;  // what GetActiveView gives
};
