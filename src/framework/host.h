// What the document may ask of the window system, and nothing more. The Qt
// window, the command-line tool and the tests each implement it.
//
// Nothing of a toolkit leaks through here: no widgets, no Qt types, no
// window handles. Texts are UTF-8; paths are full paths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A pane as the document sees it: the surface rebuilds set its scroll area.
class CSurfaceView {
   public:
    virtual void SetScrollSizes(std::int32_t width, std::int32_t height) = 0;

   protected:
    ~CSurfaceView() = default;
};

// The framework's name for a document that shows no file: the title at
// start-up, and again whenever the document is back in its start-up state.
inline constexpr const char* kUntitledTitle = "無題";

struct FileDialogFilter {
    std::string name;     // "bitmap files(*.bmp)"
    std::string pattern;  // "*.bmp"
};

struct OpenFileDialogSettings {
    std::string defaultExtension;  // without the dot
    std::string initialFileName;
    std::vector<FileDialogFilter> filters;  // the first is selected at the start
};

class CDocumentHost {
   public:
    virtual ~CDocumentHost() = default;

    // A modal message box with an OK button only, the exclamation icon and the
    // caption "Tessilo"; returns when the user has closed it.
    virtual void MessageBox(const std::string& text) = 0;

    // The wait cursor; calls nest, and the cursor returns to normal when every
    // Begin has had its End.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

    // Enables or grays a whole top-level popup of the menu bar by position
    // (0 "ファイル(&F)" .. 5 "Reserve"); DrawMenuBar shows the change.
    virtual void EnableMenuPopup(std::int32_t position, bool enabled) = 0;
    virtual void DrawMenuBar() = 0;

    // The document's title; the frame shows "<title> - Tessilo". It is
    // kUntitledTitle until a file is shown.
    virtual void SetTitle(const std::string& title) = 0;

    // Asks every pane to repaint from its surface.
    virtual void UpdateAllViews() = 0;

    // Runs the open-file dialog modally: the chosen full path, or nothing when
    // the user cancelled.
    virtual std::optional<std::string> RunOpenFileDialog(
        const OpenFileDialogSettings& settings) = 0;

    // Runs the histogram dialog modally over the current grey plane.
    virtual void RunHistogramDialog() = 0;

    // The frame's active pane, which the surface rebuilds give their scroll
    // sizes to; null where there is no window.
    virtual CSurfaceView* GetActiveView() = 0;
};
