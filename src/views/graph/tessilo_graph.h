// The "モノクロ分布" dialog: the luminance histogram of the grey plane drawn as
// a blue curve on a white 256 x 256 square, stretched into a black-framed box
// with the grey-level axis labelled underneath.
//
// Every paint reads g_imageLoaded, g_pGrey and g_geometry as they stand and
// computes the curve afresh; nothing is cached, so the dialog always shows
// the grey plane of the moment. The dialog changes nothing and returns
// nothing of use: "OK", "キャンセル", Escape and the close button all just
// close it.
#pragma once

#include <QDialog>
#include <QImage>
#include <QSize>

class QFrame;

// The square the frame shows, HISTOGRAM_SIZE pixels each way: white, and,
// when an image is loaded and its grey plane has pixels, the polyline through
// (x, y[x]) for every level x from 0 to 255, one pixel wide in pure blue
// (0, 0, 255), y growing downwards from row 0.
QImage RenderHistogramSquare();

// `square` scaled to `size` as the frame shows it. Where several source
// pixels fall on one target pixel their colours are ANDed, so a one-pixel
// blue line on white survives any shrinking; enlarging repeats pixels. No
// smoothing either way. An empty size gives a null image.
QImage StretchHistogramSquare(const QImage& square, QSize size);

class CTessiloGraph : public QDialog {
    Q_OBJECT

   public:
    explicit CTessiloGraph(QWidget* parent = nullptr);

   private:
    // Black-framed box whose inside shows RenderHistogramSquare() scaled to
    // its size, pixel for pixel without smoothing. Object name "graphFrame".
    QFrame* m_graphFrame;
};
