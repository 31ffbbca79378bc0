// load_bmp: the window's loader, run on a document of its own, its original
// plane handed over as an RGB array.
#pragma once

#include <pybind11/numpy.h>

namespace py = pybind11;

// (rows, columns, 3) uint8 in RGB order. OSError, with the path, for a file
// that cannot be opened (missing, unreadable, not a regular file); the
// module's BmpError, with the loader's own message, for one it refuses.
// `path` is a str, bytes or path-like object.
py::array LoadBmp(const py::object& path, const py::handle& bmpError);
