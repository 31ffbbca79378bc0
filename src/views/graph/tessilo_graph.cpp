/*
 * Lays out a fixed-size dialog and paints a histogram into its framed box. The constructor places
 * the frame, buttons and labels through DialogUnits; after that the work happens in the frame's
 * paintEvent. There RenderHistogramSquare turns the global grey plane into a small image, and
 * StretchHistogramSquare resamples it to the frame's inside. The two steps share nothing but that
 * image, so either can be called without a dialog.
 */
#include "views/graph/tessilo_graph.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPoint>
#include <QPolygon>
#include <QPushButton>
#include <QString>
#include <algorithm>
#include <cstddef>

#include "imaging/geometry.h"
#include "imaging/histogram.h"
#include "views/graph/dialog_units.h"

namespace {

void DrawHistogramCurve(QPainter& painter, const HistogramCurve& curve) {
    QPolygon points;
    points.reserve(HISTOGRAM_SIZE);
    for (std::int32_t x = 0; x < HISTOGRAM_SIZE; ++x) {
        points << QPoint(x, curve.y[static_cast<std::size_t>(x)]);
    }
    // QPainter leaves antialiasing off by default, so the line has no blended shades and stays
    // pure blue.
    painter.setPen(QPen(QColor(0, 0, 255), 1));
    painter.drawPolyline(points);
}

class HistogramFrame final : public QFrame {
   public:
    explicit HistogramFrame(QWidget* parent) : QFrame(parent) {
        setObjectName(QStringLiteral("graphFrame"));
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
        // A Plain frame is drawn in the WindowText colour, so setting it keeps the border black
        // under any desktop theme.
        QPalette black = palette();
        black.setColor(QPalette::WindowText, Qt::black);
        setPalette(black);
    }

   protected:
    void paintEvent(QPaintEvent* event) override {
        // The base class draws the border; contentsRect then leaves that line out, so the image
        // does not cover it.
        QFrame::paintEvent(event);
        QPainter painter(this);
        const QRect inside = contentsRect();
        painter.drawImage(inside.topLeft(),
                          StretchHistogramSquare(RenderHistogramSquare(), inside.size()));
    }
};

// The axis labels are centred under points of the frame; a text wider than
// its box in the font the dialog really gets (a fallback where IPAPGothic is
// missing) grows about the same centre rather than being cut.
void AddAxisLabel(QWidget* dialog, const QString& text, const QRect& box) {
    auto* label = new QLabel(text, dialog);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    const QSize wanted = label->sizeHint();
    QRect placed(0, box.top(), std::max(box.width(), wanted.width()),
                 std::max(box.height(), wanted.height()));
    // Only the horizontal centre moves; the top stays at box.top(), so a taller text grows
    // downwards.
    placed.moveCenter(QPoint(box.center().x(), placed.center().y()));
    label->setGeometry(placed);
}

}  // namespace

QImage RenderHistogramSquare() {
    QImage square(HISTOGRAM_SIZE, HISTOGRAM_SIZE, QImage::Format_RGB32);
    square.fill(Qt::white);
    // This test comes before g_pGrey and g_geometry are touched; with no image loaded they are not
    // read.
    if (g_imageLoaded == 0) {
        return square;
    }
    const HistogramCurve curve = ComputeHistogramCurve(
        ComputeLuminanceHistogram(g_pGrey, g_geometry.width, g_geometry.height,
                                  g_geometry.bytesPerPixel, g_geometry.rowStride));
    // The painter lives only in this block, so drawing on the square has ended before it is
    // returned.
    if (!curve.empty) {
        QPainter painter(&square);
        DrawHistogramCurve(painter, curve);
    }
    return square;
}

QImage StretchHistogramSquare(const QImage& square, QSize size) {
    if (size.isEmpty() || square.isNull()) {
        return {};
    }
    // The loops below read each scan line as 32-bit QRgb values, which holds only for a 32-bit
    // format.
    const QImage source = square.convertToFormat(QImage::Format_RGB32);
    QImage target(size, QImage::Format_RGB32);
    // Target pixel t covers the source pixels from t * s / n up to, not
    // including, (t + 1) * s / n, and always at least one.
    const auto first = [](int t, int s, int n) { return t * s / n; };
    // Shrinking 256 to 100, target pixel 1 covers source 2 to 4. Enlarging 256 to 512, pixel 0
    // would end at -1, and the max brings it back to 0.
    const auto last = [&](int t, int s, int n) {
        return std::max(first(t, s, n), (t + 1) * s / n - 1);
    };
    for (int row = 0; row < size.height(); ++row) {
        const int top = first(row, source.height(), size.height());
        const int bottom = last(row, source.height(), size.height());
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(row));
        for (int column = 0; column < size.width(); ++column) {
            const int left = first(column, source.width(), size.width());
            const int right = last(column, source.width(), size.width());
            // All bits set is the neutral start for AND: white leaves it unchanged, and one blue
            // pixel turns the result blue.
            QRgb colour = 0xffffffffu;
            for (int y = top; y <= bottom; ++y) {
                const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
                for (int x = left; x <= right; ++x) {
                    colour &= in[x];
                }
            }
            out[column] = colour;
        }
    }
    return target;
}

CTessiloGraph::CTessiloGraph(QWidget* parent)
    : QDialog(parent), m_graphFrame(new HistogramFrame(this)) {
    setWindowTitle(QStringLiteral("モノクロ分布"));
    // The font is set before the units are measured, since every box below is scaled from it.
    setFont(DialogFont());
    const DialogUnits units(font());
    setFixedSize(units.Size(268, 213));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(units.Rect(211, 7, 50, 16));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setGeometry(units.Rect(211, 26, 50, 16));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    m_graphFrame->setGeometry(units.Rect(25, 17, 171, 162));
    // In dialog units the label boxes centre on 24, 195.5 and 110, close to the frame's left edge
    // 25, right edge 196 and middle 110.5; move them together with the frame.
    AddAxisLabel(this, QStringLiteral("0"), units.Rect(20, 180, 8, 8));
    AddAxisLabel(this, QStringLiteral("255"), units.Rect(189, 179, 13, 8));
    AddAxisLabel(this, QStringLiteral("輝度"), units.Rect(102, 184, 16, 8));
}
