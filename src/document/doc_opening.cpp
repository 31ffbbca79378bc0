/*
 * Opens an image from the dialog or from dropped paths: the loader fills the planes first, and
 * only its result of 1 leads on to the title, surfaces and menus.
 */
#include "document/surface.h"
#include "document/tessilo_doc.h"
#include "framework/command_ids.h"

void CTessiloDoc::OnFileOpen() {
    const OpenFileDialogSettings settings{
        "bmp",
        "Image24.bmp",
        {{"bitmap files(*.bmp)", "*.bmp"}, {"全て(*.*)", "*.*"}},
    };
    const std::optional<std::string> path = m_host.RunOpenFileDialog(settings);
    if (path && LoadBmpFile(*path) == 1) ShowLoadedImage(*path);
}

void CTessiloDoc::ShowLoadedImage(const std::string& path) {
    m_host.BeginWaitCursor();
    m_host.SetTitle(path);
    CSurfaceView* view = m_host.GetActiveView();
    RebuildLeftSurface(view);
    PaintLeftSurface(m_pOriginal);
    // Rebuilt but not painted here, since no command has produced a result for this image yet.
    RebuildRightSurface(view);
    m_host.EndWaitCursor();
    m_host.EnableMenuPopup(POPUP_GREY, true);
    // Stays disabled until a grey conversion has run, whose ShowGreyResult enables it.
    m_host.EnableMenuPopup(POPUP_BINARIZE, false);
    m_host.EnableMenuPopup(POPUP_PROCESS, false);
    m_host.DrawMenuBar();
    m_host.UpdateAllViews();
}

// The first path that loads is shown and the rest are ignored; a failed one just passes the turn
// to the next.
void LoadDroppedFiles(CTessiloDoc& document, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        if (document.LoadBmpFile(path) == 1) {
            document.ShowLoadedImage(path);
            return;
        }
    }
}
