// CSplitterWnd: the frame's static splitter, one row of two columns (the two
// panes), and the scroll bars it supplies.
//
// The left column keeps its width (the initial split, then wherever the user
// drags the bar) as long as the right column still gets its minimum of 16
// pixels, and the right column takes the rest. In a narrower splitter the
// right column is hidden and its room goes to the left one. A column dragged
// narrower than 16 pixels is hidden too.
//
// Each pane keeps its own horizontal bar. The row has one vertical bar, at
// the splitter's right edge, shown whenever a pane needs it: it scrolls both
// panes together, and its range brings the last row of every pane shown into
// view, whichever columns show and whichever pane has a horizontal bar.
#pragma once

#include <QWidget>
#include <array>

class CPageScrollBar;
class CTessiloView;
class QScrollBar;
class QSplitter;

class CSplitterWnd : public QWidget {
    Q_OBJECT

   public:
    explicit CSplitterWnd(QWidget* parent = nullptr);

    // Puts `left` and `right` into the two columns, the left one `leftWidth`
    // pixels wide.
    void CreateStatic(CTessiloView* left, CTessiloView* right, int leftWidth);

    QSplitter* GetColumns() const;
    QScrollBar* GetRowScrollBar() const;

   private:
    class Columns;

    void UpdateRowScrollBar();

    Columns* m_pColumns;
    CPageScrollBar* m_pRowBar;
    std::array<CTessiloView*, 2> m_panes{};
};
