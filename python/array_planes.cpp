/*
 * Checks numpy arrays and converts between them and the planes the imaging code works on.
 * CheckImage settles type, dtype, shape and size in that order before it asks for contiguous data,
 * and PlaneGeometry supplies the size that NewPlane allocates. After the conversions, AdoptArray
 * hands a finished buffer to Python without copying it.
 */
#include "array_planes.h"

#include <algorithm>
#include <limits>
#include <new>
#include <string>

#include "document/bmp_geometry.h"
#include "platform/large_block.h"

// Large blocks must return to the allocator they came from, so a PlaneBytes pointer can't be moved
// into an ArrayBytes, which uses delete[].
void FreeLargeBlockOf::operator()(std::uint8_t* block) const { FreeLargeBlock(block); }

PlaneBytes NewPlane(const ImageGeometry& geometry) {
    // The loader's geometry never has a negative plane size.
    PlaneBytes plane(AllocateLargeBlock(static_cast<std::size_t>(geometry.planeSize)));
    if (plane == nullptr) throw std::bad_alloc();
    return plane;
}

ImageGeometry PlaneGeometry(py::ssize_t rows, py::ssize_t columns) {
    constexpr py::ssize_t kLargest = std::numeric_limits<std::int32_t>::max();
    std::optional<BmpGeometry> geometry;
    // Tested before the casts below, which would otherwise narrow 4294967297 rows to 1 and let the
    // array through.
    if (rows <= kLargest && columns <= kLargest) {
        geometry =
            ComputeBmpGeometry(static_cast<std::int32_t>(columns), static_cast<std::int32_t>(rows));
    }
    if (!geometry) {
        throw py::value_error("an image of " + std::to_string(rows) + " x " +
                              std::to_string(columns) +
                              " pixels does not fit a 32-bit plane: rows * columns * 3 must be at "
                              "most 2147483647 bytes");
    }
    return ImageGeometry{geometry->width, geometry->height, 3, geometry->rowStride,
                         geometry->planeSize};
}

CheckedImage CheckImage(const py::handle& image, py::ssize_t dimensions, const char* what) {
    // Has to come first, as reinterpret_borrow itself checks nothing.
    if (!py::isinstance<py::array>(image)) {
        throw py::type_error(std::string(what) + " must be a numpy array of dtype uint8, not " +
                             std::string(py::str(py::type::of(image).attr("__name__"))));
    }
    const auto array = py::reinterpret_borrow<py::array>(image);
    if (!py::isinstance<py::array_t<std::uint8_t>>(array)) {
        throw py::type_error(std::string(what) + " must be of dtype uint8, not " +
                             std::string(py::str(array.dtype())));
    }
    const std::string shape = dimensions == 2 ? "(rows, columns)" : "(rows, columns, 3)";
    // The number of dimensions is compared first, so shape(2) is read only when a third one
    // exists.
    if (array.ndim() != dimensions || (dimensions == 3 && array.shape(2) != 3)) {
        throw py::value_error(std::string(what) + " must have shape " + shape + ", not " +
                              std::string(py::str(py::getattr(array, "shape"))));
    }
    const ImageGeometry geometry = PlaneGeometry(array.shape(0), array.shape(1));
    // A view with other strides becomes a contiguous copy; a contiguous one
    // is used as it is.
    return CheckedImage{ByteArray::ensure(array), geometry};
}

void RequireBinaryLevels(const CheckedImage& levels, const char* what) {
    // Pointer and count are taken while the interpreter is held; the scan then touches only raw
    // bytes. An empty array passes, since all_of is true for no elements.
    const std::uint8_t* data = levels.array.data();
    const auto count = static_cast<std::size_t>(levels.array.size());
    bool binary;
    {
        py::gil_scoped_release release;
        binary = std::all_of(data, data + count,
                             [](std::uint8_t level) { return level == kBlack || level == kWhite; });
    }
    if (!binary) {
        throw py::value_error(std::string(what) +
                              " must hold only 0 (black, the figure) and 255 (white)");
    }
}

// The buffers must not overlap: 10 20 30 becomes 30 20 10, but in place the first write would
// destroy the 10 before it is read, giving 30 20 30.
void PlaneFromRgb(const std::uint8_t* rgb, std::size_t pixels, std::uint8_t* plane) {
    for (std::size_t i = 0; i < pixels; ++i) {
        plane[3 * i] = rgb[3 * i + 2];
        plane[3 * i + 1] = rgb[3 * i + 1];
        plane[3 * i + 2] = rgb[3 * i];
    }
}

void RgbFromPlane(const std::uint8_t* plane, std::size_t pixels, std::uint8_t* rgb) {
    // Swapping red and blue is its own inverse.
    PlaneFromRgb(plane, pixels, rgb);
}

py::array AdoptArray(ArrayBytes bytes, py::ssize_t rows, py::ssize_t columns,
                     py::ssize_t channels) {
    // Read before release() empties the pointer.
    std::uint8_t* data = bytes.get();
    // The capsule is the array's base object, so numpy refers to the bytes instead of copying
    // them, and delete[] runs once the last array or view holding the capsule is gone.
    py::capsule owner(bytes.release(),
                      [](void* block) { delete[] static_cast<std::uint8_t*>(block); });
    if (channels == 3) {
        return py::array_t<std::uint8_t>({rows, columns, py::ssize_t{3}}, data, owner);
    }
    // A channel count other than 3 ends here, and the buffer is taken as one byte a pixel.
    return py::array_t<std::uint8_t>({rows, columns}, data, owner);
}
