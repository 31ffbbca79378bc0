#include "views/splitter_wnd.h"

#include <QHBoxLayout>
#include <QList>
#include <QScrollBar>
#include <QSplitter>
#include <algorithm>
#include <functional>
#include <utility>

#include "views/page_scroll_bar.h"
#include "views/tessilo_view.h"

namespace {

constexpr int kMinimumColumnWidth = 16;

}  // namespace

// QSplitter shares a change of width out by stretch factors and holds every
// column at its minimum; the static splitter lays its columns out afresh from
// the left column's width instead, each time its own width changes.
//
// A hidden column keeps its pane at the pane's minimum width, moved out of
// sight; its size in sizes() is 0.
class CSplitterWnd::Columns final : public QSplitter {
   public:
    // `laidOut` runs whenever the columns have changed.
    Columns(QWidget* parent, std::function<void()> laidOut)
        : QSplitter(Qt::Horizontal, parent), m_laidOut(std::move(laidOut)) {
        // The user's drag sets the left column's width (0 when dragged shut).
        connect(this, &QSplitter::splitterMoved, this, [this] {
            m_leftWidth = sizes().value(0);
            m_laidOut();
        });
    }

    void SetLeftWidth(int width) {
        m_leftWidth = width;
        LayOut();
    }

    bool Shows(int column) const { return sizes().value(column) > 0; }

   protected:
    void resizeEvent(QResizeEvent* event) override {
        QSplitter::resizeEvent(event);
        LayOut();
    }

   private:
    void LayOut() {
        if (count() != 2) return;
        const int room = std::max(0, width() - handleWidth());
        if (room - m_leftWidth >= kMinimumColumnWidth) {
            setSizes({m_leftWidth, room - m_leftWidth});
        } else {
            setSizes({room, 0});
        }
        m_laidOut();
    }

    std::function<void()> m_laidOut;
    int m_leftWidth = 0;
};

CSplitterWnd::CSplitterWnd(QWidget* parent)
    : QWidget(parent),
      m_pColumns(new Columns(this, [this] { UpdateRowScrollBar(); })),
      m_pRowBar(new CPageScrollBar(Qt::Vertical, this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pColumns, 1);
    layout->addWidget(m_pRowBar);
    m_pRowBar->hide();
}

void CSplitterWnd::CreateStatic(CTessiloView* left, CTessiloView* right, int leftWidth) {
    m_panes = {left, right};
    for (CTessiloView* pane : m_panes) {
        m_pColumns->addWidget(pane);
        pane->setMinimumWidth(kMinimumColumnWidth);
        pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QScrollBar* own = pane->verticalScrollBar();
        connect(m_pRowBar, &QScrollBar::valueChanged, own, &QScrollBar::setValue);
        connect(own, &QScrollBar::valueChanged, m_pRowBar, &QScrollBar::setValue);
        connect(pane, &CTessiloView::ScrollAreaChanged, this, &CSplitterWnd::UpdateRowScrollBar);
    }
    m_pColumns->setChildrenCollapsible(true);
    // Growth the layout does not see first still goes to the right column.
    m_pColumns->setStretchFactor(0, 0);
    m_pColumns->setStretchFactor(1, 1);
    m_pColumns->SetLeftWidth(leftWidth);
    UpdateRowScrollBar();
}

QSplitter* CSplitterWnd::GetColumns() const { return m_pColumns; }

QScrollBar* CSplitterWnd::GetRowScrollBar() const { return m_pRowBar; }

void CSplitterWnd::UpdateRowScrollBar() {
    // The panes shown decide the range.
    int range = 0;
    int total = 0;
    int visible = -1;
    for (std::size_t column = 0; column < m_panes.size(); ++column) {
        const CTessiloView* pane = m_panes[column];
        if (pane == nullptr || !m_pColumns->Shows(static_cast<int>(column))) continue;
        range = std::max(range, pane->RowRangeNeeded());
        total = std::max(total, pane->GetTotalSize().height());
        const int height = pane->viewport()->height();
        visible = visible < 0 ? height : std::min(visible, height);
    }
    // Both panes scroll by the same amount: where one shows fewer rows, the
    // other shows the window colour under its picture at the end.
    for (CTessiloView* pane : m_panes) {
        if (pane != nullptr) pane->ShareRowRange(range);
    }
    m_pRowBar->SetScrollArea(total, std::max(0, visible), range);
    m_pRowBar->setVisible(range > 0);
}
