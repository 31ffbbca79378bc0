/*
 * Turns requests to the window system into logs, counters and menu states that a test reads
 * afterwards. Dialog answers must be queued in openDialogAnswers before the call that uses them
 * up, first in, first out.
 */
#include "support/recording_host.h"

#include <algorithm>

void RecordingView::SetScrollSizes(std::int32_t width, std::int32_t height) {
    scrollSizes.emplace_back(width, height);
}

void RecordingHost::MessageBox(const std::string& text) { messages.push_back(text); }

void RecordingHost::BeginWaitCursor() {
    ++waitDepth;
    deepestWait = std::max(deepestWait, waitDepth);
}

void RecordingHost::EndWaitCursor() {
    // Counted apart so the depth never goes negative and hides a later unmatched begin.
    if (waitDepth == 0) {
        ++unmatchedWaitEnds;
        return;
    }
    --waitDepth;
}

void RecordingHost::EnableMenuPopup(std::int32_t position, bool enabled) {
    // at() throws for a position outside 0 to 5.
    popups.at(static_cast<std::size_t>(position)) = enabled;
}

void RecordingHost::DrawMenuBar() {
    ++drawMenuBarCount;
    popupsShown = popups;
}

void RecordingHost::SetTitle(const std::string& title) { titles.push_back(title); }

void RecordingHost::UpdateAllViews() { ++updateAllViewsCount; }

std::optional<std::string> RecordingHost::RunOpenFileDialog(
    const OpenFileDialogSettings& settings) {
    openDialogRuns.push_back(settings);
    if (openDialogAnswers.empty()) return std::nullopt;
    // A queued nullopt also cancels, so a script can cancel between two paths.
    std::optional<std::string> answer = openDialogAnswers.front();
    openDialogAnswers.pop_front();
    return answer;
}

void RecordingHost::RunHistogramDialog() { ++histogramRuns; }

CSurfaceView* RecordingHost::GetActiveView() { return activeView; }
