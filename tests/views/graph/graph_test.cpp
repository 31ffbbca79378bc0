/*
 * Checks the histogram drawing and the dialog that shows it, using small grey planes whose curve
 * is known in advance. Tests that need an image build a plane, install it in the shared globals
 * through a scoped guard, then render the square directly or grab the dialog's frame. Colour scans
 * turn the pixels into row numbers or grey levels to compare. The remaining tests look at the
 * dialog's texts, layout and font-based size.
 */
#include <gtest/gtest.h>

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/geometry.h"
#include "imaging/histogram.h"
#include "support/dialog_driving.h"
#include "support/plane_text.h"
#include "views/graph/dialog_units.h"
#include "views/graph/tessilo_graph.h"

namespace {

const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kWhitePixel = qRgb(255, 255, 255);

// Puts `plane` where the dialog reads the grey image, as a load and a grey
// conversion leave it; the previous state comes back at the end of the scope.
class GreyImageInPlace {
   public:
    // The initialisers save the three globals before the body overwrites them. The global gets a
    // pointer into the plane's bytes, not a copy, so the plane must outlive this object and its
    // vector must not reallocate meanwhile.
    explicit GreyImageInPlace(TestPlane& plane, std::int32_t loaded = -1)
        : m_geometry(g_geometry), m_grey(g_pGrey), m_loaded(g_imageLoaded) {
        UseGeometry(plane.width, plane.height);
        g_pGrey = plane.bytes.empty() ? nullptr : plane.data();
        g_imageLoaded = loaded;
    }
    // Runs also when a failed ASSERT returns early from the test, so the next test does not start
    // with a pointer to a destroyed plane.
    ~GreyImageInPlace() {
        g_geometry = m_geometry;
        g_pGrey = m_grey;
        g_imageLoaded = m_loaded;
    }
    GreyImageInPlace(const GreyImageInPlace&) = delete;
    GreyImageInPlace& operator=(const GreyImageInPlace&) = delete;

   private:
    ImageGeometry m_geometry;
    std::uint8_t* m_grey;
    std::int32_t m_loaded;
};

// Scans downwards, so the rows come out ascending: front() is the highest blue pixel and back()
// the lowest. An empty result means the column has no pure blue at all.
std::vector<int> BlueRows(const QImage& image, int column) {
    std::vector<int> rows;
    for (int row = 0; row < image.height(); ++row) {
        if (image.pixel(column, row) == kBlue) rows.push_back(row);
    }
    return rows;
}

// Names the first pixel that is neither white nor blue.
::testing::AssertionResult OnlyWhiteAndBlue(const QImage& image) {
    for (int row = 0; row < image.height(); ++row) {
        for (int column = 0; column < image.width(); ++column) {
            const QRgb pixel = image.pixel(column, row);
            if (pixel != kBlue && pixel != kWhitePixel) {
                return ::testing::AssertionFailure() << "pixel (" << column << ", " << row
                                                     << ") is #" << std::hex << (pixel & 0xffffffu);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult AllWhite(const QImage& image) {
    for (int row = 0; row < image.height(); ++row) {
        for (int column = 0; column < image.width(); ++column) {
            if (image.pixel(column, row) != kWhitePixel) {
                return ::testing::AssertionFailure()
                       << "pixel (" << column << ", " << row << ") is not white";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// With all pixels on one level, the other 255 counts are zero, so the curve must touch row 2 at
// that level and lie on row 254 away from it. Levels 0 and 255 put the spike on the outermost
// columns, where one neighbour is missing.
TEST(HistogramSquare, SingleGreyLevelIsAFlatLineWithOneSpike) {
    struct Case {
        const char* name;
        std::uint8_t level;
    };
    const Case cases[] = {
        {"black image: spike at the left edge", 0},
        {"mid grey", 77},
        {"white image: spike at the right edge", 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPlane plane = FilledPlane(5, 3, c.level);
        GreyImageInPlace inPlace(plane);
        const QImage square = RenderHistogramSquare();

        ASSERT_EQ(square.size(), QSize(HISTOGRAM_SIZE, HISTOGRAM_SIZE));
        EXPECT_TRUE(OnlyWhiteAndBlue(square));
        EXPECT_EQ(square.pixel(c.level, 2), kBlue) << "the spike reaches row 2";
        for (int x = 0; x < HISTOGRAM_SIZE; ++x) {
            const std::vector<int> rows = BlueRows(square, x);
            ASSERT_FALSE(rows.empty()) << "column " << x << " has no curve";
            EXPECT_GE(rows.front(), 2) << "column " << x;
            EXPECT_LE(rows.back(), 254) << "column " << x;
            // The columns beside the spike are exempt, since the line between rows 254 and 2 may
            // colour several of their rows. Level 77 exempts columns 76 to 78, level 0 just 0 and
            // 1.
            if (x < c.level - 1 || x > c.level + 1) {
                EXPECT_EQ(rows, std::vector<int>{254})
                    << "column " << x << " lies on the flat line";
            }
        }
    }
}

TEST(HistogramSquare, PhotographLikePlaneReachesTheTopAtTheMostFrequentLevel) {
    // Level 40 + row + column on a 32 x 32 plane: the counts rise and fall
    // along the diagonals, with a single peak of 32 pixels at level 71.
    constexpr std::int32_t kSide = 32;
    std::vector<std::uint8_t> levels;
    for (std::int32_t row = 0; row < kSide; ++row) {
        for (std::int32_t column = 0; column < kSide; ++column) {
            levels.push_back(static_cast<std::uint8_t>(40 + row + column));
        }
    }
    TestPlane plane = GreyPlane(kSide, kSide, levels);
    GreyImageInPlace inPlace(plane);
    const QImage square = RenderHistogramSquare();

    EXPECT_TRUE(OnlyWhiteAndBlue(square));
    for (int row = 0; row < 2; ++row) {
        for (int x = 0; x < HISTOGRAM_SIZE; ++x) {
            EXPECT_NE(square.pixel(x, row), kBlue) << "rows 0 and 1 stay white, column " << x;
        }
    }
    // Only the largest count may touch row 2. Levels 70 and 72 occur 31 times each, one less than
    // the peak, so their columns must stay clear of it.
    std::vector<int> topColumns;
    for (int x = 0; x < HISTOGRAM_SIZE; ++x) {
        if (square.pixel(x, 2) == kBlue) topColumns.push_back(x);
    }
    EXPECT_EQ(topColumns, std::vector<int>{71});

    // Recomputes the curve from the plane itself rather than through the globals, as a reference
    // for the drawing at each level.
    const HistogramCurve curve = ComputeHistogramCurve(
        ComputeLuminanceHistogram(plane.data(), plane.width, plane.height, 3, plane.width * 3));
    ASSERT_FALSE(curve.empty);
    for (int x = 0; x < HISTOGRAM_SIZE; ++x) {
        EXPECT_EQ(square.pixel(x, curve.y[static_cast<std::size_t>(x)]), kBlue)
            << "the curve passes level " << x;
    }
}

// Each case breaks one condition for drawing. The first has pixels but a loaded value of 0; the
// other two count as loaded but have a width or height of 0, so there is nothing to count.
TEST(HistogramSquare, StaysWhiteWithoutACurve) {
    struct Case {
        const char* name;
        std::int32_t width;
        std::int32_t height;
        std::int32_t loaded;
    };
    const Case cases[] = {
        {"no image loaded yet, though a grey plane is there", 4, 4, 0},
        {"loaded image with no columns", 0, 4, -1},
        {"loaded image with no rows", 4, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPlane plane = FilledPlane(c.width, c.height, 90);
        GreyImageInPlace inPlace(plane, c.loaded);
        EXPECT_TRUE(AllWhite(RenderHistogramSquare()));
    }
}

TEST(HistogramSquare, StretchingNeverLosesTheCurve) {
    TestPlane plane = FilledPlane(3, 3, 128);
    GreyImageInPlace inPlace(plane);
    const QImage square = RenderHistogramSquare();

    // The sizes shrink, keep and enlarge the square, also unevenly: 40 x 300 narrows it while
    // making it taller. A thin line could vanish when rows are dropped, hence the check of each
    // column.
    const QSize sizes[] = {{254, 241}, {100, 60}, {40, 300}, {256, 256}, {512, 512}, {300, 700}};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        const QImage shown = StretchHistogramSquare(square, size);
        ASSERT_EQ(shown.size(), size);
        EXPECT_TRUE(OnlyWhiteAndBlue(shown));
        for (int column = 0; column < size.width(); ++column) {
            EXPECT_FALSE(BlueRows(shown, column).empty())
                << "the curve is lost at column " << column;
        }
    }
    EXPECT_EQ(StretchHistogramSquare(square, QSize(256, 256)), square);
    const QImage doubled = StretchHistogramSquare(square, QSize(512, 512));
    for (int y = 0; y < HISTOGRAM_SIZE; ++y) {
        for (int x = 0; x < HISTOGRAM_SIZE; ++x) {
            // At double size a source pixel covers a 2 x 2 block, and its lower right pixel is
            // compared: source (3, 5) is looked up at (7, 11). ASSERT stops at the first mismatch.
            ASSERT_EQ(doubled.pixel(2 * x + 1, 2 * y + 1), square.pixel(x, y))
                << "pixel (" << x << ", " << y << ")";
        }
    }
    EXPECT_TRUE(StretchHistogramSquare(square, QSize(0, 10)).isNull());
}

// Looks up by object name because QLabel also derives from QFrame, so the type alone could match a
// label. Gives null if there is no such frame; the dialog owns the result.
QFrame* GraphFrameOf(CTessiloGraph& dialog) {
    return dialog.findChild<QFrame*>(QStringLiteral("graphFrame"));
}

// The columns of the frame's inside that show blue within the top 2 % of its
// height, mapped back to the grey levels they display.
std::vector<int> LevelsNearTheTop(const QImage& shot, const QRect& inside) {
    std::vector<int> levels;
    // For an inside less than 50 pixels high the division gives 0, and max keeps one row to scan.
    const int band = std::max(1, inside.height() / 50);
    for (int column = inside.left(); column <= inside.right(); ++column) {
        for (int row = inside.top(); row < inside.top() + band; ++row) {
            if (shot.pixel(column, row) == kBlue) {
                // Integer scaling from frame columns to levels: in an inside 254 pixels wide,
                // offset 127 gives 127 * 256 / 254 = 128. Rounding can shift a level, so the
                // caller allows a difference of 1.
                levels.push_back((column - inside.left()) * HISTOGRAM_SIZE / inside.width());
                break;
            }
        }
    }
    return levels;
}

TEST(GraphDialog, FrameShowsTheCurveOfTheGreyImageAtEveryPaint) {
    TestPlane plane = FilledPlane(8, 8, 128);
    GreyImageInPlace inPlace(plane);
    CTessiloGraph dialog;
    dialog.show();
    QFrame* frame = GraphFrameOf(dialog);
    ASSERT_NE(frame, nullptr);
    const QRect inside = frame->contentsRect();
    ASSERT_GT(inside.width(), 0);

    // RGB32 makes each pixel opaque, so it can compare equal to the qRgb constants.
    const QImage first = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(first.pixel(0, 0), qRgb(0, 0, 0)) << "black frame";
    EXPECT_EQ(first.pixel(first.width() - 1, first.height() - 1), qRgb(0, 0, 0)) << "black frame";
    const std::vector<int> spike = LevelsNearTheTop(first, inside);
    ASSERT_FALSE(spike.empty()) << "nothing blue near the top of the frame";
    for (const int level : spike) {
        EXPECT_NEAR(level, 128, 1);
    }
    // An eighth of the width corresponds to about level 32, well to the left of the spike at 128.
    const std::vector<int> flat = BlueRows(first, inside.left() + inside.width() / 8);
    ASSERT_EQ(flat.size(), 1u) << "one line crosses a column far from the spike";
    EXPECT_GE(flat.front(), inside.bottom() - inside.height() / 50) << "flat line along the bottom";
    EXPECT_LE(flat.front(), inside.bottom());

    // Another grey conversion changes the plane; the next paint shows it.
    std::fill(plane.bytes.begin(), plane.bytes.end(), std::uint8_t{32});
    // std::fill overwrites in place, so g_pGrey still points at the same buffer and only a fresh
    // read of it can show level 32.
    const QImage second = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const int level : LevelsNearTheTop(second, inside)) {
        EXPECT_NEAR(level, 32, 1);
    }
    // The loop above passes on an empty list, so this makes sure there was a spike to look at.
    EXPECT_FALSE(LevelsNearTheTop(second, inside).empty());
}

TEST(GraphDialog, ShowsItsTexts) {
    CTessiloGraph dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("モノクロ分布"));

    QStringList buttons;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
        buttons << button->text();
        EXPECT_EQ(button->isDefault(), button->text() == QStringLiteral("OK"))
            << button->text().toStdString();
    }
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("キャンセル")}));

    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
    EXPECT_EQ(labels,
              (QStringList{QStringLiteral("0"), QStringLiteral("255"), QStringLiteral("輝度")}));
}

TEST(GraphDialog, AxisLabelsSitUnderTheFrame) {
    CTessiloGraph dialog;
    const QRect frame = GraphFrameOf(dialog)->geometry();
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        SCOPED_TRACE(label->text().toStdString());
        // QRect::bottom() is top + height - 1, and two more pixels of overlap are tolerated.
        EXPECT_GE(label->geometry().top(), frame.bottom() - 2) << "below the frame";
        EXPECT_TRUE(dialog.rect().contains(label->geometry())) << "inside the dialog";
    }
    const auto centreOf = [&](const QString& text) {
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->text() == text) return label->geometry().center().x();
        }
        return -1;
    };
    const int tolerance = frame.width() / 20;
    EXPECT_NEAR(centreOf(QStringLiteral("0")), frame.left(), tolerance);
    EXPECT_NEAR(centreOf(QStringLiteral("255")), frame.right(), tolerance);
    EXPECT_NEAR(centreOf(QStringLiteral("輝度")), frame.center().x(), tolerance);
}

TEST(GraphDialog, EveryWayOutClosesItAndLeavesTheGreyPlaneAlone) {
    const DialogExit exits[] = {
        {"OK", ClickButton(QStringLiteral("OK")), QDialog::Accepted},
        {"キャンセル", ClickButton(QStringLiteral("キャンセル")), QDialog::Rejected},
        {"Escape", PressKey(Qt::Key_Escape), QDialog::Rejected},
        {"Enter presses the default button", PressKey(Qt::Key_Return), QDialog::Accepted},
    };
    for (const DialogExit& exit : exits) {
        SCOPED_TRACE(exit.name);
        TestPlane plane = FilledPlane(6, 4, 200);
        // A separate copy, since g_pGrey points into plane.bytes itself and a write through it
        // would change the original.
        const std::vector<std::uint8_t> before = plane.bytes;
        GreyImageInPlace inPlace(plane);
        CTessiloGraph dialog;
        EXPECT_TRUE(ClosesAs(dialog, exit));
        EXPECT_EQ(plane.bytes, before);
        EXPECT_EQ(g_pGrey, plane.data());
    }
}

// One desktop font is larger than 9 points and one smaller, so a dialog that followed the desktop
// would not fit the same expected size in both rounds. The expectation comes from units built on
// the fixed font.
TEST(GraphDialog, TakesItsSizeFromIpaPGothicAt9PointsWhateverTheDesktopFont) {
    for (const QFont& desktop :
         {QFont(QStringLiteral("DejaVu Sans"), 14), QFont(QStringLiteral("IPAGothic"), 7)}) {
        SCOPED_TRACE(desktop.toString().toStdString());
        const DesktopFont inUse(desktop);
        CTessiloGraph dialog;
        EXPECT_TRUE(DrawnInIpaPGothicAt9Points(dialog));
        const DialogUnits units(QFont(QStringLiteral("IPAPGothic"), 9));
        EXPECT_EQ(dialog.size(), units.Size(268, 213));
        EXPECT_EQ(GraphFrameOf(dialog)->geometry(), units.Rect(25, 17, 171, 162));
    }
}

}  // namespace
