/*
 * Writes a packed RGB raster to a file through libpng and reduces every failure to a short reason.
 * WritePng owns the file and its removal, while Encode holds only plain pointers so that a longjmp
 * out of libpng skips no destructor.
 */
#include "cli/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// libpng reports errors by longjmp; nothing with a destructor may live
// between the setjmp and the calls that can jump, hence this plain function.
bool Encode(std::FILE* file, const RgbImage& image) {
    // The null handlers leave libpng's default error handling in place, which ends in a longjmp to
    // the point set below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    // Any libpng error in the calls below comes back here as a nonzero setjmp, so this one branch
    // frees the structures for all of them.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (std::int32_t row = 0; row < image.height; ++row) {
        // Rows are packed without filler, so row r starts at r * width * 3.
        png_write_row(png, image.bytes.data() + static_cast<std::size_t>(row) * image.width * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::string WritePng(const std::string& path, const RgbImage& image) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) return std::strerror(errno);
    const bool encoded = Encode(file.get(), image);
    // Closing flushes buffered bytes, so a full disk may show up only here. Release hands the file
    // over first, or the deleter would close it a second time.
    const bool closed = std::fclose(file.release()) == 0;
    if (encoded && closed) return {};
    std::remove(path.c_str());
    return encoded ? "write error" : "PNG encoder failed";
}
