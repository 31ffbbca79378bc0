/*
 * Converts dialog-unit layouts to pixels with two base sizes measured once from the font given to
 * the constructor.
 */
#include "views/graph/dialog_units.h"

#include <QFontMetrics>
#include <QString>

QFont DialogFont() {
    QFont font(QStringLiteral("IPAPGothic"), 9);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average over both cases of the alphabet, rounded to the nearest
    // pixel: the classic measure behind dialog units.
    const int alphabet = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Dividing by 26 and then halving with rounding averages over 52 letters: an advance of 338
    // gives 13, then 7.
    m_baseX = (alphabet / 26 + 1) / 2;
    m_baseY = metrics.height();
}

int DialogUnits::MapX(int units) const { return (units * m_baseX + 2) / 4; }

int DialogUnits::MapY(int units) const { return (units * m_baseY + 4) / 8; }

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
    // Subtracting mapped edges can differ from mapping the width: with m_baseX 6, x 25 and width
    // 171 give 294 - 38 = 256, not 257.
    const int left = MapX(x);
    const int top = MapY(y);
    return {left, top, MapX(x + width) - left, MapY(y + height) - top};
}

QSize DialogUnits::Size(int width, int height) const { return {MapX(width), MapY(height)}; }
