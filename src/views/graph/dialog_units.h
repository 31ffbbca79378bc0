// Dialog layouts measured in dialog units, as their designs give them: one
// unit across is a quarter of the dialog font's average character width, one
// unit down an eighth of its line height. Mapping through the font the dialog
// really gets keeps every text inside its box on any desktop.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

// The font both dialogs are designed in: a proportional Japanese gothic at 9
// points ("ＭＳ Ｐゴシック" for the histogram, "MS UI Gothic" for the about box).
// Here the installed proportional IPA gothic, IPAPGothic; where it is
// missing, Qt falls back to its nearest match. A dialog set in it keeps its
// designed size and look whatever the desktop's font.
QFont DialogFont();

class DialogUnits {
   public:
    explicit DialogUnits(const QFont& font);

    // Pixels for a box at (x, y) of width x height dialog units, each edge
    // rounded to the nearest pixel.
    QRect Rect(int x, int y, int width, int height) const;
    QSize Size(int width, int height) const;

   private:
    int MapX(int units) const;
    int MapY(int units) const;

    int m_baseX;  // average character width, pixels
    int m_baseY;  // line height, pixels
};
