// Between numpy arrays and the imaging library's planes. An array is taken
// the way scikit-image takes images: uint8, shape (rows, columns) for levels
// or (rows, columns, 3) for colour in RGB order, any strides (a
// non-contiguous array is copied first). A plane is three bytes a pixel in
// blue, green, red order, rows back to back, as the loader fills it; a grey
// or binary one holds its level in all three bytes (imaging's ReadLevels and
// WriteLevels convert those to and from one level a pixel).
//
// The checks run with the interpreter held and raise TypeError (not uint8)
// or ValueError (wrong number of dimensions, no three channels, more than a
// 32-bit plane holds, a binary image with levels other than 0 and 255). The
// conversions take no Python object, so they run with the interpreter
// released.
#pragma once

#include <pybind11/numpy.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "imaging/geometry.h"

namespace py = pybind11;

// The planes come from the document's large blocks, as the window's do:
// huge pages where the system has them, and a block freed by one call is
// taken back by the next of the same size instead of faulting in fresh pages.
struct FreeLargeBlockOf {
    void operator()(std::uint8_t* block) const;
};
using PlaneBytes = std::unique_ptr<std::uint8_t, FreeLargeBlockOf>;
// What a returned array owns.
using ArrayBytes = std::unique_ptr<std::uint8_t[]>;

// Uninitialised bytes for a plane of `geometry`; std::bad_alloc (MemoryError
// in Python) when they cannot be had.
PlaneBytes NewPlane(const ImageGeometry& geometry);

// The geometry of a (rows, columns) picture's planes; ValueError when
// rows * columns * 3 bytes do not fit a 32-bit plane, the loader's limit.
ImageGeometry PlaneGeometry(py::ssize_t rows, py::ssize_t columns);

// A checked, C-contiguous uint8 array of `dimensions` dimensions (3: the
// last of size 3) and the geometry of its planes. The size is checked before
// anything is copied. `what` names the argument in the messages.
using ByteArray = py::array_t<std::uint8_t, py::array::c_style>;
struct CheckedImage {
    ByteArray array;
    ImageGeometry geometry;
};
CheckedImage CheckImage(const py::handle& image, py::ssize_t dimensions, const char* what);

// ValueError unless every level is 0 or 255; the scan runs released.
void RequireBinaryLevels(const CheckedImage& levels, const char* what);

// RGB pixels into a plane, swapping red and blue; and back.
void PlaneFromRgb(const std::uint8_t* rgb, std::size_t pixels, std::uint8_t* plane);
void RgbFromPlane(const std::uint8_t* plane, std::size_t pixels, std::uint8_t* rgb);

// A new numpy array that owns `bytes`: shape (rows, columns) or, with
// `channels` 3, (rows, columns, 3).
py::array AdoptArray(ArrayBytes bytes, py::ssize_t rows, py::ssize_t columns, py::ssize_t channels);
