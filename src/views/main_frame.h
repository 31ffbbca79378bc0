// CMainFrame: the main window. A status bar with four panes (the message
// pane, idle text and menu prompts; then the Caps, Num and Scroll Lock
// indicators, blank while the lock is off or cannot be read) and a 1 x 2
// splitter (CSplitterWnd): CTessiloView on the left, CTessiloView2 on the
// right, the split at half the initial width, each column at least 16 pixels
// wide or hidden. Both panes scroll up and down together on the splitter's
// one vertical bar and sideways each on its own.
//
// Commands and popup updates take the route: active view, document, frame,
// application. An item no target handles is grayed when its popup opens.
// The menu bar itself is filled by whoever owns the resource tables.
#pragma once

#include <QMainWindow>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "framework/command_map.h"
#include "views/cmd_target.h"

class CSplitterWnd;
class CTessiloDoc;
class CTessiloView;
class CTessiloView2;
class QLabel;
class QMenu;
class QScrollBar;
class QSplitter;

class CMainFrame : public QMainWindow, public CCmdTarget {
    Q_OBJECT

   public:
    // The string-table text of a number; empty when the table has none.
    using StringLookup = std::function<QString(std::int32_t)>;

    CMainFrame(CTessiloDoc& document, const StringLookup& loadString, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CTessiloView* GetActiveView() const { return m_pActiveView; }
    CTessiloView* GetLeftView() const { return m_pLeftView; }
    CTessiloView2* GetRightView() const { return m_pRightView; }
    // The two columns, and the row's vertical bar that both panes share.
    QSplitter* GetSplitter() const;
    QScrollBar* GetRowScrollBar() const;
    QLabel* GetMessagePane() const { return m_pMessagePane; }
    // CAP, NUM, SCRL in that order.
    const std::array<QLabel*, 3>& GetIndicators() const { return m_indicators; }

    // The last stop of the route.
    void SetApplicationTarget(CCmdTarget* application) { m_pApplication = application; }

    bool OnCmdMsg(std::int32_t id, CCmdUI* update) override;
    // A key of the accelerator table: its command runs only when its update
    // handler would leave its menu item enabled.
    void RunAccelerator(std::int32_t id);
    // Runs the update handlers of a popup's items when it opens, and puts the
    // idle text back when it closes. Items carry their command in data().
    void TrackPopup(QMenu& popup);
    void UpdatePopup(QMenu& popup);

    void UpdateAllViews();
    void UpdateLockIndicators();

    static std::span<const CCommandEntry<CMainFrame>> CommandMap();

   protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

   private:
    void CreateStatusBar(const StringLookup& loadString);
    void CreateClient();
    // F6 and Shift+F6: with two panes the next one is the previous one.
    void OnSwitchPane();

    CTessiloDoc& m_document;
    CCmdTarget* m_pApplication = nullptr;
    QLabel* m_pMessagePane = nullptr;
    std::array<QLabel*, 3> m_indicators{};
    std::array<QString, 3> m_indicatorTexts;
    CSplitterWnd* m_pSplitter = nullptr;
    CTessiloView* m_pLeftView = nullptr;
    CTessiloView2* m_pRightView = nullptr;
    CTessiloView* m_pActiveView = nullptr;
};
