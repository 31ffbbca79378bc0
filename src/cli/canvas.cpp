/*
 * Keeps one cairo image surface and reaches it in two ways: pixels and rectangles are written
 * straight into its memory through Row, while labels are drawn through a cairo context. Text hands
 * the surface over with a dirty mark before drawing and takes it back with a flush, so both ways
 * see the same pixels. The constructor records the sides only once a surface exists, so a canvas
 * that could not be made has zero sides and the clipping in Set and FillRect drops everything.
 * WritePng streams the surface to a file, and ReadPng repaints a decoded PNG into this class's own
 * pixel format.
 */
#include "cli/canvas.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr double kFontSize = 14.0;
constexpr const char* kFontFamily = "IPAPGothic";

// A context on `surface` set for labels: the same face, size and grey
// antialiasing on every machine, no hinting, so the measures do not depend
// on the screen's settings.
cairo_t* LabelContext(cairo_surface_t* surface) {
    cairo_t* context = cairo_create(surface);
    cairo_select_font_face(context, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(context, kFontSize);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(context, options);
    // cairo_set_font_options copies the options into the context, so they can go at once. The
    // context itself passes to the caller, who must destroy it.
    cairo_font_options_destroy(options);
    return context;
}

// CAIRO_FORMAT_RGB24 keeps a pixel in a native 32-bit word: red in bits 16 to 23, green in 8 to
// 15, blue in 0 to 7, top byte unused. Rgb{1, 2, 3} packs to 0xff010203.
std::uint32_t Packed(Rgb colour) {
    return 0xff000000u | std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 |
           colour.blue;
}

// Passed through cairo as the closure. `failed` lets WritePng tell a failing file from an error
// inside cairo.
struct PngFile {
    std::FILE* file;
    bool failed = false;
};

cairo_status_t WriteChunk(void* closure, const unsigned char* data, unsigned int length) {
    auto* png = static_cast<PngFile*>(closure);
    // A short count is a failure too. Bytes accepted here may still sit in stdio's buffer, which
    // is why WritePng checks fclose as well.
    if (std::fwrite(data, 1, length, png->file) != length) {
        png->failed = true;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

CCanvas::CCanvas(std::int32_t width, std::int32_t height, Rgb fill) {
    if (width < 1 || height < 1 || width > kLargestCanvasSide || height > kLargestCanvasSide)
        return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // Cairo reports failure with a surface in an error state, not with a null pointer. Storing it
    // would make Ok() true, so it is destroyed and m_surface stays null.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    m_surface.reset(surface);
    m_width = width;
    m_height = height;
    // Comes after the sides are set, because FillRect clips to them and would otherwise paint
    // nothing.
    FillRect(0, 0, width, height, fill);
}

std::uint32_t* CCanvas::Row(std::int32_t y) const {
    unsigned char* data = cairo_image_surface_get_data(m_surface.get());
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(m_surface.get()));
    // The stride counts bytes and is cairo's choice, so the offset is taken on the byte pointer
    // before the cast. `y` is not checked: callers must keep it within the canvas.
    return reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
}

void CCanvas::Set(std::int32_t x, std::int32_t y, Rgb colour) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    Row(y)[x] = Packed(colour);
}

Rgb CCanvas::At(std::int32_t x, std::int32_t y) const {
    const std::uint32_t pixel = Row(y)[x];
    // The casts keep the low eight bits: 0xff010203 >> 16 is 0xff01, which gives red 1.
    return Rgb{static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
               static_cast<std::uint8_t>(pixel)};
}

void CCanvas::FillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, Rgb colour) {
    // In 64 bits: a rectangle may reach past the canvas by any amount.
    const auto right =
        static_cast<std::int32_t>(std::min<std::int64_t>(m_width, std::int64_t{x} + w));
    const auto bottom =
        static_cast<std::int32_t>(std::min<std::int64_t>(m_height, std::int64_t{y} + h));
    // The ends are exclusive. On a canvas 10 wide, x = -3 and w = 5 give right = 2, so columns 0
    // and 1 are painted.
    for (std::int32_t row = std::max(0, y); row < bottom; ++row) {
        std::uint32_t* pixels = Row(row);
        for (std::int32_t column = std::max(0, x); column < right; ++column)
            pixels[column] = Packed(colour);
    }
}

void CCanvas::FrameRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                        std::int32_t thickness, Rgb colour) {
    // Top, bottom, left and right strips, which overlap at the corners in the same colour. With y
    // = 0, h = 10 and thickness 2, the bottom strip starts at row 8.
    FillRect(x, y, w, thickness, colour);
    FillRect(x, y + h - thickness, w, thickness, colour);
    FillRect(x, y, thickness, h, colour);
    FillRect(x + w - thickness, y, thickness, h, colour);
}

void CCanvas::Text(std::int32_t x, std::int32_t y, std::string_view text, Rgb colour) {
    if (!Ok() || text.empty()) return;
    // cairo_show_text needs a terminating NUL, which a string_view does not promise.
    const std::string utf8(text);
    // Pixels set directly must reach cairo before it draws over them, and
    // its drawing must be done before they are read again.
    cairo_surface_mark_dirty(m_surface.get());
    cairo_t* context = LabelContext(m_surface.get());
    cairo_font_extents_t font{};
    cairo_font_extents(context, &font);
    // Centres the font's height in the line box. An ascent of 12 and a descent of 4 would leave a
    // gap of 2 and put the baseline, where cairo starts the text, at y + 14.
    const double gap = (kLineHeight - font.ascent - font.descent) / 2;
    cairo_set_source_rgb(context, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
    cairo_move_to(context, x, y + gap + font.ascent);
    cairo_show_text(context, utf8.c_str());
    cairo_destroy(context);
    cairo_surface_flush(m_surface.get());
}

std::int32_t CCanvas::TextWidth(std::string_view text) {
    if (text.empty()) return 0;
    const std::string utf8(text);
    // A scratch surface is enough for measuring. Sharing LabelContext with Text is what makes the
    // measured width match the drawn one.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* context = LabelContext(surface);
    cairo_text_extents_t extents{};
    cairo_text_extents(context, utf8.c_str(), &extents);
    cairo_destroy(context);
    cairo_surface_destroy(surface);
    // Ink may reach past the point where the next glyph would start, so the larger of the two
    // counts. Rounding up, 41.2 becomes 42.
    return static_cast<std::int32_t>(
        std::ceil(std::max(extents.x_advance, extents.x_bearing + extents.width)));
}

std::string CCanvas::WritePng(const std::string& path) const {
    if (!Ok()) return "nothing to write";
    PngFile png{std::fopen(path.c_str(), "wb")};
    if (png.file == nullptr) return std::strerror(errno);
    const cairo_status_t status =
        cairo_surface_write_to_png_stream(m_surface.get(), WriteChunk, &png);
    // The file is closed even after a failed write, and before it may be removed below. Closing
    // writes out the remaining buffer, so its result decides success too.
    const bool closed = std::fclose(png.file) == 0;
    if (status == CAIRO_STATUS_SUCCESS && closed) return {};
    std::remove(path.c_str());
    if (png.failed || !closed) return "write error";
    return cairo_status_to_string(status);
}

CCanvas CCanvas::ReadPng(const std::string& path) {
    cairo_surface_t* read = cairo_image_surface_create_from_png(path.c_str());
    CCanvas canvas;
    if (cairo_surface_status(read) == CAIRO_STATUS_SUCCESS) {
        // A PNG may decode to another cairo format. Painting it onto an RGB24 canvas lets At
        // unpack pixels in one way only.
        canvas = CCanvas(cairo_image_surface_get_width(read), cairo_image_surface_get_height(read),
                         Rgb{});
        if (canvas.Ok()) {
            cairo_t* context = cairo_create(canvas.m_surface.get());
            cairo_set_source_surface(context, read, 0, 0);
            cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
            cairo_paint(context);
            cairo_destroy(context);
            cairo_surface_flush(canvas.m_surface.get());
        }
    }
    // Reached on failure as well, since cairo's error surface also has to be released.
    cairo_surface_destroy(read);
    return canvas;
}
