#include "views/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <optional>

#include "document/tessilo_doc.h"
#include "framework/command_ids.h"
#include "views/lock_keys.h"
#include "views/splitter_wnd.h"
#include "views/tessilo_view.h"

namespace {

constexpr std::array<std::int32_t, 3> kIndicatorIds = {ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                                       ID_INDICATOR_SCRL};

}  // namespace

CMainFrame::CMainFrame(CTessiloDoc& document, const StringLookup& loadString, QWidget* parent)
    : QMainWindow(parent), m_document(document) {
    // The split is taken once from the size the frame is created with.
    resize(screen()->availableGeometry().size() * 3 / 4);
    CreateStatusBar(loadString);
    CreateClient();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        for (QWidget* widget = now; widget != nullptr; widget = widget->parentWidget()) {
            if (widget == m_pLeftView || widget == m_pRightView) {
                m_pActiveView = static_cast<CTessiloView*>(widget);
                return;
            }
        }
    });
    // The lock keys change with key presses, also in other windows.
    qApp->installEventFilter(this);
    UpdateLockIndicators();
}

CMainFrame::~CMainFrame() { qApp->removeEventFilter(this); }

std::span<const CCommandEntry<CMainFrame>> CMainFrame::CommandMap() {
    static constexpr CCommandEntry<CMainFrame> entries[] = {
        {ID_NEXT_PANE, &CMainFrame::OnSwitchPane, nullptr},
        {ID_PREV_PANE, &CMainFrame::OnSwitchPane, nullptr},
    };
    return entries;
}

void CMainFrame::CreateStatusBar(const StringLookup& loadString) {
    QStatusBar* bar = statusBar();
    // A normal widget: a menu prompt, shown as a temporary message, hides it
    // and it comes back when the prompt is cleared.
    m_pMessagePane = new QLabel(loadString(AFX_IDS_IDLEMESSAGE), bar);
    bar->addWidget(m_pMessagePane, 1);
    for (std::size_t i = 0; i < kIndicatorIds.size(); ++i) {
        m_indicatorTexts[i] = loadString(kIndicatorIds[i]);
        auto* pane = new QLabel(bar);
        pane->setAlignment(Qt::AlignCenter);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        // The pane keeps its width while its text is blank.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(m_indicatorTexts[i]) + 8);
        bar->addPermanentWidget(pane);
        m_indicators[i] = pane;
    }
}

void CMainFrame::CreateClient() {
    const int width = this->width();
    m_pSplitter = new CSplitterWnd(this);
    m_pLeftView = new CTessiloView(&m_document, m_pSplitter);
    m_pRightView = new CTessiloView2(&m_document, m_pSplitter);
    m_pSplitter->CreateStatic(m_pLeftView, m_pRightView, width / 2);
    setCentralWidget(m_pSplitter);
    m_pActiveView = m_pLeftView;
}

QSplitter* CMainFrame::GetSplitter() const { return m_pSplitter->GetColumns(); }

QScrollBar* CMainFrame::GetRowScrollBar() const { return m_pSplitter->GetRowScrollBar(); }

bool CMainFrame::OnCmdMsg(std::int32_t id, CCmdUI* update) {
    // The panes handle no command of their own, so the route starts at the
    // document.
    if (DispatchCmdMsg(m_document, CTessiloDoc::CommandMap(), id, update)) return true;
    if (DispatchCmdMsg(*this, CommandMap(), id, update)) return true;
    return m_pApplication != nullptr && m_pApplication->OnCmdMsg(id, update);
}

void CMainFrame::RunAccelerator(std::int32_t id) {
    CCmdUI ui(id);
    if (OnCmdMsg(id, &ui) && ui.m_enabled) OnCmdMsg(id, nullptr);
}

void CMainFrame::TrackPopup(QMenu& popup) {
    connect(&popup, &QMenu::aboutToShow, this, [this, &popup] { UpdatePopup(popup); });
    connect(&popup, &QMenu::aboutToHide, statusBar(), &QStatusBar::clearMessage);
}

void CMainFrame::UpdatePopup(QMenu& popup) {
    for (QAction* action : popup.actions()) {
        if (action->isSeparator() || action->menu() != nullptr || !action->data().isValid()) {
            continue;
        }
        CCmdUI ui(action->data().toInt());
        const bool handled = OnCmdMsg(ui.m_nID, &ui);
        action->setEnabled(handled && ui.m_enabled);
        // Checkable only while checked: an unchecked item shows no box.
        action->setCheckable(ui.m_check != 0);
        action->setChecked(ui.m_check != 0);
    }
}

void CMainFrame::UpdateAllViews() {
    m_pLeftView->viewport()->update();
    m_pRightView->viewport()->update();
}

void CMainFrame::UpdateLockIndicators() {
    const LockKeyState state = QueryLockKeys();
    const std::array<std::optional<bool>, 3> lit = {state.caps, state.num, state.scroll};
    for (std::size_t i = 0; i < m_indicators.size(); ++i) {
        m_indicators[i]->setText(lit[i].value_or(false) ? m_indicatorTexts[i] : QString());
    }
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // A key event reaches its window first and then each widget on its way:
    // read the keyboard once, at the window.
    const bool keyAtWindow =
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        watched->isWindowType();
    if (keyAtWindow || event->type() == QEvent::ApplicationStateChange) UpdateLockIndicators();
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::OnSwitchPane() {
    CTessiloView* next =
        m_pActiveView == m_pLeftView ? static_cast<CTessiloView*>(m_pRightView) : m_pLeftView;
    next->setFocus(Qt::OtherFocusReason);
    m_pActiveView = next;
}
