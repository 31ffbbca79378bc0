/*
 * Makes the benchmark pictures from an integer hash of coordinates and fixed seeds, so their bytes
 * depend on nothing but width and height. MakePhoto adds layers of smooth noise, a gradient, a
 * tint and grain for each pixel, while MakeText lays out rows of glyph cells and has DrawStroke
 * blacken hashed segments in them. Checksum32 condenses a finished plane into the number that
 * benchmarks report.
 */
#include "bench_inputs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Unsigned arithmetic wraps modulo 2^32, so overflow in the products is well defined and part of
// the mixing.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    return h ^ (h >> 15);
}

// Value noise: random levels on a grid of `cell` pixels, bilinearly
// interpolated, so the field is smooth at the scale of the cell.
std::int32_t Smooth(std::int32_t x, std::int32_t y, std::int32_t cell, std::uint32_t seed) {
    // Coordinates must not be negative: division then gives the grid cell and the remainder the
    // offset inside it. With cell 64, x = 70 falls in column 1 at offset 6.
    const std::uint32_t cx = static_cast<std::uint32_t>(x / cell);
    const std::uint32_t cy = static_cast<std::uint32_t>(y / cell);
    const std::int64_t fx = x % cell;
    const std::int64_t fy = y % cell;
    const std::int64_t v00 = Hash(cx, cy, seed) & 255;
    const std::int64_t v10 = Hash(cx + 1, cy, seed) & 255;
    const std::int64_t v01 = Hash(cx, cy + 1, seed) & 255;
    const std::int64_t v11 = Hash(cx + 1, cy + 1, seed) & 255;
    const std::int64_t c = cell;
    // The four weights add up to c * c, so the result stays within 0..255. With cell 16, offsets 4
    // and 0 and upper corners 100 and 200, it is (100 * 12 * 16 + 200 * 4 * 16) / 256 = 125.
    return static_cast<std::int32_t>(
        (v00 * (c - fx) * (c - fy) + v10 * fx * (c - fy) + v01 * (c - fx) * fy + v11 * fx * fy) /
        (c * c));
}

std::uint8_t Clamp(std::int32_t v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

struct Stroke {
    std::int64_t ax, ay, bx, by, radius;
};

// Black wherever the pixel centre lies within `radius` of the segment; exact
// integer geometry so the picture is the same on every compiler.
void DrawStroke(std::vector<std::uint8_t>& plane, std::int32_t width, std::int32_t height,
                const Stroke& s) {
    const std::int64_t dx = s.bx - s.ax;
    const std::int64_t dy = s.by - s.ay;
    const std::int64_t length2 = dx * dx + dy * dy;
    const std::int64_t r2 = s.radius * s.radius;
    // The stroke's bounding box is clipped to the picture, which keeps the memset index inside the
    // plane. A stroke wholly outside gives an empty range and draws nothing.
    const std::int64_t x0 = std::max<std::int64_t>(std::min(s.ax, s.bx) - s.radius, 0);
    const std::int64_t x1 = std::min<std::int64_t>(std::max(s.ax, s.bx) + s.radius, width - 1);
    const std::int64_t y0 = std::max<std::int64_t>(std::min(s.ay, s.by) - s.radius, 0);
    const std::int64_t y1 = std::min<std::int64_t>(std::max(s.ay, s.by) + s.radius, height - 1);
    for (std::int64_t y = y0; y <= y1; ++y) {
        for (std::int64_t x = x0; x <= x1; ++x) {
            const std::int64_t px = x - s.ax;
            const std::int64_t py = y - s.ay;
            // Dot product with the segment, which tells the nearest part of it: at or below 0 the
            // first end, at or above length2 the second, otherwise a point between them.
            const std::int64_t t = px * dx + py * dy;
            bool inside;
            // A stroke whose ends coincide becomes a disc around that point.
            if (t <= 0 || length2 == 0) {
                inside = px * px + py * py <= r2;
            } else if (t >= length2) {
                const std::int64_t qx = x - s.bx;
                const std::int64_t qy = y - s.by;
                inside = qx * qx + qy * qy <= r2;
            } else {
                // The distance to the line is |cross| / length; comparing squares avoids the root
                // and the division. For a segment from (0,0) to (10,0) with radius 2, pixel (5,2)
                // gives 400 <= 400 and is black, while (5,3) gives 900 and is not.
                const std::int64_t cross = px * dy - py * dx;
                inside = cross * cross <= r2 * length2;
            }
            if (inside) std::memset(&plane[static_cast<std::size_t>(y * width + x) * 3], 0, 3);
        }
    }
}

const BenchSize kSizes[] = {{"1MP", 1155, 866}, {"12MP", 4000, 3000}, {"48MP", 8000, 6000}};

}  // namespace

std::vector<BenchSize> BenchSizes() {
    std::vector<BenchSize> sizes{kSizes[0], kSizes[1]};
    const char* large = std::getenv("TESSILO_BENCH_LARGE");
    // Unset, empty and exactly "0" leave the large size out; other values add it.
    if (large != nullptr && *large != '\0' && std::strcmp(large, "0") != 0)
        sizes.push_back(kSizes[2]);
    return sizes;
}

const BenchSize* BenchSizeNamed(std::string_view label) {
    // Searches the full table, so 48MP is found whatever the environment says. The pointer refers
    // to static storage and stays valid.
    for (const BenchSize& size : kSizes) {
        if (size.label == label) return &size;
    }
    return nullptr;
}

std::vector<std::uint8_t> MakePhoto(std::int32_t width, std::int32_t height) {
    std::vector<std::uint8_t> plane(static_cast<std::size_t>(width) * height * 3);
    std::uint8_t* out = plane.data();
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // The weights add up to 210, so this is an average within 0..255 in which the coarsest
            // layer counts most.
            const std::int32_t light =
                (115 * Smooth(x, y, 256, 1) + 64 * Smooth(x, y, 64, 2) + 31 * Smooth(x, y, 16, 3)) /
                210;
            const std::int32_t gradient = x * 40 / width - y * 30 / height;
            // One hash serves all three channels, each taking five bits from a different byte, for
            // noise of -16..15.
            const std::uint32_t grain =
                Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 9);
            for (std::uint32_t channel = 0; channel < 3; ++channel) {
                // A separate seed per channel gives each its own slow colour drift of -64..63.
                const std::int32_t tint = (Smooth(x, y, 512, 4 + channel) - 128) / 2;
                const std::int32_t noise =
                    static_cast<std::int32_t>((grain >> (8 * channel)) & 31) - 16;
                *out++ = Clamp(light + gradient + tint + noise);
            }
        }
    }
    return plane;
}

std::vector<std::uint8_t> MakeText(std::int32_t width, std::int32_t height) {
    std::vector<std::uint8_t> plane(static_cast<std::size_t>(width) * height * 3, 255);
    const std::int32_t margin = std::max(4, width / 20);
    std::int32_t top = margin;
    std::uint32_t serial = 0;
    for (std::int32_t line = 0;; ++line) {
        const std::int32_t stroke = 3 + line % 13;  // 3..15 pixels
        const std::int32_t glyphHeight = std::max(24, stroke * 6);
        const std::int32_t glyphWidth = glyphHeight * 7 / 10;
        // The only way out of the loop. A picture too low for one line of glyphs stays white.
        if (top + glyphHeight > height - margin) break;
        for (std::int32_t left = margin; left + glyphWidth <= width - margin;
             left += glyphWidth + stroke * 2) {
            // Two to four strokes. The second Hash argument is 0 here and 1 for the end points, so
            // the count and the shapes come from different hashes.
            const std::uint32_t strokes = 2 + Hash(serial, 0, 7) % 3;
            for (std::uint32_t i = 0; i < strokes; ++i, ++serial) {
                const std::uint32_t h = Hash(serial, 1, 7);
                // End points on a 3 x 4 lattice inside the glyph cell.
                const std::int64_t inset = stroke / 2 + 1;
                // Maps bits to one of `steps` evenly spaced positions between the insets. For
                // stroke 3 the inset is 2, and a height of 24 with 4 steps gives 2, 8, 15 or 22.
                auto at = [&](std::uint32_t bits, std::int32_t extent, std::uint32_t steps) {
                    return inset + static_cast<std::int64_t>(bits % steps) * (extent - 2 * inset) /
                                       (steps - 1);
                };
                const Stroke s{left + at(h, glyphWidth, 3), top + at(h >> 8, glyphHeight, 4),
                               left + at(h >> 16, glyphWidth, 3), top + at(h >> 24, glyphHeight, 4),
                               stroke / 2};
                DrawStroke(plane, width, height, s);
            }
        }
        top += glyphHeight + glyphHeight / 2;
    }
    return plane;
}

std::uint32_t Checksum32(const std::uint8_t* bytes, std::size_t size) {
    // Mixing in the size makes the length part of the hash, not just the contents.
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ size;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        // memcpy reads the word without needing aligned bytes. The word is in native byte order,
        // so checksums are comparable only between machines of the same endianness.
        std::memcpy(&word, bytes + i, 8);
        h = (h ^ word) * 0xff51afd7ed558ccdull;
        h ^= h >> 29;
    }
    // Takes the last 0 to 7 bytes singly; the 1MP plane of 3,000,690 bytes leaves 2.
    for (; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
    h ^= h >> 32;
    return static_cast<std::uint32_t>(h * 0xc4ceb9fe1a85ec53ull >> 32);
}
