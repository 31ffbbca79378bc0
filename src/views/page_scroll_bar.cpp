/*
 * Sets the range and steps from the whole length and gives the style the visible length as its
 * page.
 */
#include "views/page_scroll_bar.h"

#include <QStyleOptionSlider>
#include <algorithm>

CPageScrollBar::CPageScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

void CPageScrollBar::SetScrollArea(int total, int visible, int maximum) {
    setRange(0, std::max(0, maximum));
    setPageStep(std::max(1, total / 10));
    setSingleStep(std::max(1, total / 10 / 10));
    // No QScrollBar setter learns of m_visible, so a change in it alone needs a repaint.
    if (visible != m_visible) {
        m_visible = visible;
        update();
    }
}

void CPageScrollBar::initStyleOption(QStyleOptionSlider* option) const {
    QScrollBar::initStyleOption(option);
    // The style sizes the thumb as page / (range + page).
    option->pageStep = std::max(1, m_visible);
}
