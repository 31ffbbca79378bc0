/*
 * Draws a picture that shows when thinning removed each pixel, with a legend beside it. The
 * per-sweep totals come first, since the number of sweeps fixes the colour scale, the legend's
 * size and so the canvas. Each pixel is then classed from the planes before and after and from the
 * recorded sweep. Map and legend both take their colours from SweepColour with the same sweep
 * count, which keeps them in agreement. LegendWidth and LegendHeight repeat the spacing of CLegend
 * in numbers, so a change to one needs the other.
 */
#include "cli/thinning_map.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kMargin = 12;
constexpr std::int32_t kGap = 16;
constexpr std::int32_t kLineHeight = CCanvas::kLineHeight;
constexpr std::int32_t kSwatch = 14;
constexpr std::int32_t kRampWidth = 24;
constexpr std::int32_t kRampHeight = 200;
constexpr std::int32_t kChartWidth = 200;
constexpr std::int32_t kChartHeight = 100;
// Up to this many sweeps the legend gives each its own swatch and number.
constexpr std::int32_t kListedSweeps = 12;
constexpr Rgb kGround{255, 255, 255};
constexpr Rgb kInk{0, 0, 0};
constexpr Rgb kRule{128, 128, 128};

// viridis at nine even steps, from its published table.
constexpr std::array<Rgb, 9> kRamp{{
    {68, 1, 84},
    {72, 40, 120},
    {62, 73, 137},
    {49, 104, 142},
    {38, 130, 142},
    {31, 158, 137},
    {53, 183, 121},
    {110, 206, 88},
    {253, 231, 37},
}};

// Reads the red byte, the third of the pixel, as the level of a two-level plane.
std::uint8_t Level(const std::uint8_t* plane, const ImageGeometry& g, std::int32_t row,
                   std::int32_t column) {
    return plane[static_cast<std::ptrdiff_t>(row) * g.rowStride +
                 static_cast<std::ptrdiff_t>(column) * g.bytesPerPixel + 2];
}

std::int64_t Total(const std::array<std::int32_t, kThinPasses>& passes) {
    std::int64_t total = 0;
    for (const std::int32_t count : passes) total += count;
    return total;
}

// Draws the legend from top to bottom. m_y is the top of the next free line; each drawing method
// starts there and moves it down, so the order of calls is the order on the page.
class CLegend {
   public:
    CLegend(CCanvas& canvas, std::int32_t left, std::int32_t top)
        : m_canvas(canvas), m_left(left), m_y(top) {}

    void Line(const std::string& text, std::int32_t indent = 0) {
        m_canvas.Text(m_left + indent, m_y, text, kInk);
        m_y += kLineHeight;
    }

    void Swatch(Rgb colour, const std::string& text) {
        // Centres the square in its line of text. The thin frame gives it a visible edge even when
        // its colour is close to the white ground.
        const std::int32_t top = m_y + (kLineHeight - kSwatch) / 2;
        m_canvas.FillRect(m_left, top, kSwatch, kSwatch, colour);
        m_canvas.FrameRect(m_left, top, kSwatch, kSwatch, 1, kRule);
        Line(text, kSwatch + 8);
    }

    // The ramp top to bottom, its first, middle and last sweep named beside it.
    void Ramp(std::int32_t sweeps) {
        const std::int32_t top = m_y + kLineHeight / 2;
        for (std::int32_t y = 0; y < kRampHeight; ++y) {
            // Spreads the sweeps evenly over the rows: with 40 sweeps, row 0 is sweep 1 and row
            // 199 is 1 + 199 * 40 / 200 = 40. Past 200 sweeps some get no row of their own.
            const std::int32_t sweep =
                1 + static_cast<std::int32_t>(std::int64_t{y} * sweeps / kRampHeight);
            m_canvas.FillRect(m_left, top + y, kRampWidth, 1, SweepColour(sweep, sweeps));
        }
        for (const std::int32_t sweep : {1, (sweeps + 1) / 2, sweeps}) {
            // The inverse of the row formula, so a mark sits where its sweep begins: of 40 sweeps
            // the middle one, 20, starts at 19 * 200 / 40 = 95.
            const std::int32_t y =
                static_cast<std::int32_t>(std::int64_t{sweep - 1} * kRampHeight / sweeps);
            m_canvas.FillRect(m_left + kRampWidth, top + y, 4, 1, kInk);
            m_canvas.Text(m_left + kRampWidth + 8, top + y - kLineHeight / 2,
                          "sweep " + std::to_string(sweep), kInk);
        }
        m_y = top + kRampHeight + kLineHeight / 2;
    }

    // A column per sweep, its height the pixels it removed against the most
    // any sweep removed; one that removed any pixel shows at least one row.
    void Chart(const std::vector<std::int64_t>& removed) {
        // removed must not be empty: its size is a divisor and its largest element is read.
        // DrawLegend calls this only when there are sweeps.
        const auto sweeps = static_cast<std::int32_t>(removed.size());
        const std::int64_t most = *std::max_element(removed.begin(), removed.end());
        // Columns are whole pixels, so 7 sweeps take 28 each and the chart is 196 wide. Beyond 200
        // sweeps each keeps one pixel and the chart grows wider than kChartWidth.
        const std::int32_t column = std::max(1, kChartWidth / sweeps);
        const std::int32_t top = m_y;
        m_y = top + kChartHeight;
        for (std::int32_t s = 0; s < sweeps; ++s) {
            const std::int64_t count = removed[static_cast<std::size_t>(s)];
            // Rounded up, so a sweep that removed 1 pixel against a peak of 1000 still gets (100 +
            // 999) / 1000 = 1 row, while the peak gets exactly 100.
            const auto height =
                static_cast<std::int32_t>(most == 0 ? 0 : (count * kChartHeight + most - 1) / most);
            m_canvas.FillRect(m_left + s * column, top + kChartHeight - height, column, height,
                              SweepColour(s + 1, sweeps));
        }
        m_canvas.FillRect(m_left, top + kChartHeight, sweeps * column, 1, kInk);
        m_canvas.Text(m_left + sweeps * column + 6, top, std::to_string(most), kInk);
        m_canvas.Text(m_left + sweeps * column + 6, top + kChartHeight - kLineHeight / 2, "0",
                      kInk);
        m_y += 2;
        Line("sweep 1 to " + std::to_string(sweeps));
    }

    std::int32_t Bottom() const { return m_y; }

   private:
    CCanvas& m_canvas;
    std::int32_t m_left;
    std::int32_t m_y;
};

// Draws the legend at (left, top) and returns how far down it reached.
std::int32_t DrawLegend(CCanvas& canvas, std::int32_t left, std::int32_t top,
                        const std::vector<std::int64_t>& removed) {
    const auto sweeps = static_cast<std::int32_t>(removed.size());
    CLegend legend(canvas, left, top);
    legend.Line("removed in sweep");
    // LegendHeight makes the same choice between ramp and list; the two conditions must stay
    // alike.
    if (sweeps > kListedSweeps) {
        legend.Ramp(sweeps);
    } else {
        for (std::int32_t s = 1; s <= sweeps; ++s)
            legend.Swatch(SweepColour(s, sweeps), std::to_string(s));
    }
    legend.Swatch(kMapKept, "kept");
    legend.Swatch(kMapWhite, "white from the start");
    legend.Swatch(kMapBorder, "on the border, whitened first");
    if (sweeps > 0) {
        legend.Line("");
        legend.Line("pixels removed per sweep");
        legend.Chart(removed);
    }
    return legend.Bottom();
}

// The legend's width: its longest line, its ramp or its chart.
std::int32_t LegendWidth(std::int32_t sweeps) {
    // The inner max avoids dividing by zero when nothing was removed; the outer one matches the
    // minimum column width in Chart.
    const std::int32_t chart = sweeps * std::max(1, kChartWidth / std::max(1, sweeps));
    // Ten digits of room for the peak count that Chart writes 6 pixels to the right of its
    // columns.
    std::int32_t width = chart + 6 + CCanvas::TextWidth("0000000000");
    for (const char* text : {"removed in sweep", "pixels removed per sweep"})
        width = std::max(width, CCanvas::TextWidth(text));
    for (const char* text : {"kept", "white from the start", "on the border, whitened first"})
        width = std::max(width, kSwatch + 8 + CCanvas::TextWidth(text));
    return std::max(width, kRampWidth + 8 + CCanvas::TextWidth("sweep " + std::to_string(sweeps)));
}

std::int32_t LegendHeight(std::int32_t sweeps) {
    const std::int32_t list =
        sweeps > kListedSweeps ? kRampHeight + kLineHeight : sweeps * kLineHeight;
    // Three lines for the blank, the title and the caption, plus the columns and the 2 pixels
    // below them.
    const std::int32_t chart = sweeps > 0 ? 3 * kLineHeight + kChartHeight + 2 : 0;
    // The four fixed lines are the heading and the swatches for kept, white and border pixels.
    return 4 * kLineHeight + list + chart;
}

}  // namespace

// Places the sweeps evenly along the ramp and blends between neighbouring entries in integers. For
// sweep 2 of 4, at is 8 and span 3, so index is 2 and part 2: one third of entry 2 and two thirds
// of entry 3, giving 53, 94, 140.
Rgb SweepColour(std::int32_t sweep, std::int32_t sweeps) {
    const std::int64_t steps = static_cast<std::int64_t>(kRamp.size()) - 1;
    // A single sweep has no span to divide by and takes the first colour.
    if (sweeps <= 1) return kRamp[0];
    const std::int64_t at = std::int64_t{std::clamp(sweep, 1, sweeps) - 1} * steps;
    const std::int64_t span = sweeps - 1;
    const auto index = static_cast<std::size_t>(at / span);
    const std::int64_t part = at % span;
    // Besides saving the blend, this keeps the last sweep from reading past the ramp: it lands
    // exactly on the final entry, which has no successor.
    if (part == 0) return kRamp[index];
    const Rgb& from = kRamp[index];
    const Rgb& to = kRamp[index + 1];
    auto mix = [&](std::uint8_t a, std::uint8_t b) {
        // Adding span / 2 rounds the weighted mean to the nearest value.
        return static_cast<std::uint8_t>((a * (span - part) + b * part + span / 2) / span);
    };
    return Rgb{mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue)};
}

ThinningMap BuildThinningMap(const std::uint8_t* before, const std::uint8_t* after,
                             const ImageGeometry& g, const ThinningRecord& record) {
    std::vector<std::int64_t> removed;
    for (const auto& passes : record.removed) removed.push_back(Total(passes));
    // The last sweep of thin2 removes nothing; it has no colour.
    while (!removed.empty() && removed.back() == 0) removed.pop_back();
    ThinningMap map;
    // Only trailing empty sweeps were dropped, so an empty one in between keeps its number. Totals
    // of 20450, 900 and 0 leave 2 sweeps, and the second takes the end of the ramp.
    map.sweeps = static_cast<std::int32_t>(removed.size());

    const std::int64_t width = std::int64_t{kMargin} * 2 + g.width + kGap + LegendWidth(map.sweeps);
    // The legend stands beside the picture, so the taller of the two sets the height.
    const std::int64_t height =
        std::int64_t{kMargin} * 2 + std::max(g.height, LegendHeight(map.sweeps));
    map.image = CCanvas(
        static_cast<std::int32_t>(std::min<std::int64_t>(width, kLargestCanvasSide + 1)),
        static_cast<std::int32_t>(std::min<std::int64_t>(height, kLargestCanvasSide + 1)), kGround);
    // On this way out only sweeps and the unusable image are set; left and top keep their
    // defaults.
    if (!map.image.Ok()) return map;
    map.left = kMargin;
    map.top = kMargin;
    // The sweep of each pixel is used only when the record has exactly one entry per picture
    // pixel. Otherwise pixels that turned from black to white take the border colour whatever
    // removed them.
    const bool bySweep = record.sweepOf.size() ==
                         static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height);
    for (std::int32_t row = 0; row < g.height; ++row) {
        for (std::int32_t column = 0; column < g.width; ++column) {
            Rgb colour = kMapWhite;
            // sweepOf is packed by width, unlike the planes, whose rows follow the stride.
            const std::size_t pixel = static_cast<std::size_t>(row) * g.width + column;
            const std::int32_t sweep = bySweep ? record.sweepOf[pixel] : 0;
            // The order of these tests matters. A pixel still black afterwards counts as kept
            // whatever the record says, and a recorded sweep comes before the border case, which
            // is left for pixels that lost their black without one.
            if (Level(after, g, row, column) == kBlack) {
                colour = kMapKept;
            } else if (sweep > 0) {
                colour = SweepColour(sweep, map.sweeps);
            } else if (Level(before, g, row, column) == kBlack) {
                colour = kMapBorder;
            }
            map.image.Set(map.left + column, map.top + row, colour);
        }
    }
    DrawLegend(map.image, map.left + g.width + kGap, map.top, removed);
    return map;
}
