// CPageScrollBar: a scroll bar with a scroll view's default steps. A page (a
// click in the empty track, PageUp, PageDown) is a tenth of the whole and a
// line a tenth of a page, while the thumb still shows how much of the whole
// is in view: Qt would take the thumb's length from the page step, this bar
// takes it from the visible length.
#pragma once

#include <QScrollBar>

class QStyleOptionSlider;

class CPageScrollBar final : public QScrollBar {
   public:
    explicit CPageScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // A whole of `total` pixels of which `visible` are in view; the bar runs
    // from 0 to `maximum`.
    void SetScrollArea(int total, int visible, int maximum);

   protected:
    void initStyleOption(QStyleOptionSlider* option) const override;

   private:
    int m_visible = 0;
};
