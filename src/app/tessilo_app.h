// CTessiloApp: start-up and the application's own commands. InitInstance
// names the program for the desktop, gives Qt's own dialogs (the open-file
// dialog above all) Qt's Japanese texts whatever the locale, makes the
// document, the frame with its two panes, its menu bar and its accelerators,
// shows the frame and then opens the file named on the command line, if any,
// the way "開く..." opens one: a file the loader accepts is shown with its
// path in the caption, a refused one leaves its message and an empty window.
// A file that cannot be opened shows no message, as anywhere in the window,
// but one line on standard error: "tessilo: cannot open PATH: reason". No
// settings are read or stored.
//
// The application is the last stop of the command route: the about box
// (57664) and exit (57665). The commands of "Reserve" have no handler, so
// neither their items nor their keys ever do anything.
#pragma once

#include <QStringList>
#include <cstdint>
#include <memory>
#include <span>

#include "framework/command_map.h"
#include "views/cmd_target.h"

class CMainFrame;
class CQtHost;
class CTessiloDoc;
class QTranslator;

class CTessiloApp final : public CCmdTarget {
   public:
    // `host` outlives the application; its modal seam also runs the about box.
    explicit CTessiloApp(CQtHost& host);
    CTessiloApp(const CTessiloApp&) = delete;
    CTessiloApp& operator=(const CTessiloApp&) = delete;
    ~CTessiloApp();

    // `arguments` as QCoreApplication::arguments() gives them: the program,
    // then at most one file that is opened. False when start-up fails.
    bool InitInstance(const QStringList& arguments);

    CMainFrame* GetMainWnd() const { return m_pMainFrame.get(); }
    CTessiloDoc* GetDocument() const { return m_pDocument.get(); }

    bool OnCmdMsg(std::int32_t id, CCmdUI* update) override;
    void ShowAboutBox();
    void OnAppExit();

    static std::span<const CCommandEntry<CTessiloApp>> CommandMap();

   private:
    void LoadQtTranslations();
    void OpenCommandLineFile(const QString& argument);

    CQtHost& m_host;
    std::unique_ptr<QTranslator> m_pQtTranslator;
    // The frame goes first: its panes point at the document.
    std::unique_ptr<CTessiloDoc> m_pDocument;
    std::unique_ptr<CMainFrame> m_pMainFrame;
};
