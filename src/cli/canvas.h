// The picture the study aids are composed on before they are written as
// PNG: an 8-bit RGB raster held by cairo, rows top to bottom, on which
// pixels are set one by one and labels are set in the installed Japanese
// gothic (fontconfig's "IPAPGothic", which holds Latin letters and kana and
// kanji alike) through cairo's text API.
//
// A canvas that could not be made (sides above kLargestCanvasSide, or no
// memory) is empty: Ok() is false, drawing on it does nothing and writing it
// fails with a reason.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// What cairo's image surfaces hold at most on a side.
inline constexpr std::int32_t kLargestCanvasSide = 32767;

class CCanvas {
   public:
    CCanvas() = default;
    CCanvas(std::int32_t width, std::int32_t height, Rgb fill);

    bool Ok() const { return m_surface != nullptr; }
    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }

    // Pixels outside the canvas are dropped on writing; At reads within it.
    void Set(std::int32_t x, std::int32_t y, Rgb colour);
    Rgb At(std::int32_t x, std::int32_t y) const;
    void FillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, Rgb colour);
    // The outline of the rectangle, `thickness` pixels wide, inside it.
    void FrameRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                   std::int32_t thickness, Rgb colour);

    // UTF-8 `text` with its line box's top left corner at (x, y), in the
    // labels' size: lines kLineHeight apart fit between each other.
    void Text(std::int32_t x, std::int32_t y, std::string_view text, Rgb colour);
    // How far `text` reaches to the right, in whole pixels.
    static std::int32_t TextWidth(std::string_view text);
    static constexpr std::int32_t kLineHeight = 20;

    // An empty string when written; otherwise why it could not be, for a
    // one-line message. A file left half written is removed.
    std::string WritePng(const std::string& path) const;
    // For checking what was written: an empty canvas when `path` is no PNG.
    static CCanvas ReadPng(const std::string& path);

   private:
    struct SurfaceDeleter {
        void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    };

    std::uint32_t* Row(std::int32_t y) const;

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> m_surface;
};
