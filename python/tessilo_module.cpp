// The `tessilo` Python module: the window's loader and image operations over
// numpy arrays. Every operation is the imaging library's own `planes` form,
// run with the interpreter released on planes of the call's own, so several
// Python threads can work on several images at once.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <string>
#include <string_view>

#include "array_planes.h"
#include "bmp_loading.h"
#include "imaging/binarize.h"
#include "imaging/grey.h"
#include "imaging/histogram.h"
#include "imaging/level_rows.h"
#include "imaging/shape.h"
#include "imaging/thinning.h"

namespace {

using Operation = std::int32_t (*)(const ImageGeometry&, const std::uint8_t*, std::uint8_t*);

// The module shows nothing: the operations paint nowhere.
template <auto PaintingForm>
std::int32_t Unpainted(const ImageGeometry& geometry, const std::uint8_t* input,
                       std::uint8_t* result) {
    // PaintingForm is fixed at compile time, so each instantiation is a plain function whose
    // address fits Operation; the null is the fourth argument, which Operation has no place for.
    return PaintingForm(geometry, input, result, nullptr);
}

// Pairs the string a Python caller passes with the function it selects. The name is a view, not a
// copy, so it must refer to text that lives as long as the table, as the literals below do.
struct NamedOperation {
    std::string_view name;
    Operation run;
};

// The names are tessilo-cli's, in the menus' order.
constexpr std::array kGreyMethods{
    NamedOperation{"mono", Unpainted<planes::GreyMono>},
    NamedOperation{"mono2", Unpainted<planes::GreyMono2>},
    NamedOperation{"hls", Unpainted<planes::GreyHls>},
    NamedOperation{"hls2", Unpainted<planes::GreyHls2>},
};

// An entry added here is at once accepted by binarize(), listed in BINARIZATIONS and named in the
// error text; only kBinarizeDoc has to be edited by hand.
constexpr std::array kBinarizations{
    NamedOperation{"batch", Unpainted<planes::BinarizeBatch>},
    NamedOperation{"local", Unpainted<planes::BinarizeLocal>},
    NamedOperation{"hysteresis", Unpainted<planes::BinarizeHysteresis>},
};

// Keeps the table's order, so Python sees the names in the same sequence as the error text of
// Find.
template <std::size_t N>
py::tuple Names(const std::array<NamedOperation, N>& table) {
    py::tuple names(N);
    for (std::size_t i = 0; i < N; ++i) names[i] = py::str(std::string(table[i].name));
    return names;
}

// Exact, case-sensitive search. The names passed over are collected on the way, so the list is
// complete when the loop ends without a match: "foo" as a grey method raises ValueError with
// "unknown grey method 'foo'; expected one of mono, mono2, hls, hls2".
template <std::size_t N>
Operation Find(const std::array<NamedOperation, N>& table, const std::string& name,
               const char* kind) {
    std::string known;
    for (const NamedOperation& entry : table) {
        if (entry.name == name) return entry.run;
        known += known.empty() ? "" : ", ";
        known += entry.name;
    }
    throw py::value_error("unknown " + std::string(kind) + " '" + name + "'; expected one of " +
                          known);
}

// The fill of a level plane, in the argument order of PlaneFromRgb.
void SpreadLevels(const std::uint8_t* levels, std::size_t pixels, std::uint8_t* plane) {
    WriteLevels(levels, plane, pixels);
}

// Both sides are widened before they are multiplied: 50000 x 50000 is 2500000000, more than a
// 32-bit signed integer holds.
std::size_t Pixels(const ImageGeometry& geometry) {
    return static_cast<std::size_t>(geometry.width) * static_cast<std::size_t>(geometry.height);
}

// The plane `fill` makes of the input goes through `operation` into a second
// plane, whose levels come back as a new (rows, columns) array.
template <class Fill, class Run>
py::array LevelsOfOperation(const CheckedImage& input, Fill fill, Run operation) {
    const ImageGeometry& geometry = input.geometry;
    // Fetched while the interpreter is still held. `input` keeps the array alive for the whole
    // call, so the raw pointer stays good after the release.
    const std::uint8_t* data = input.array.data();
    // Declared outside the block so that the finished levels survive it: AdoptArray creates a
    // Python object and must run after the interpreter has been taken back.
    ArrayBytes levels;
    {
        // No Python object may be created, changed or dropped in this block. If an allocation
        // throws, unwinding takes the interpreter back before pybind11 turns the exception into a
        // Python one.
        py::gil_scoped_release release;
        const std::size_t pixels = Pixels(geometry);
        // A private copy in plane form. The thinning operations receive it through a non-const
        // pointer, and writing to it cannot reach the caller's array.
        PlaneBytes source = NewPlane(geometry);
        fill(data, pixels, source.get());
        PlaneBytes result = NewPlane(geometry);
        operation(geometry, source.get(), result.get());
        // The new bytes are not initialised; ReadLevels fills them, one for each pixel of the
        // result plane.
        levels.reset(new std::uint8_t[pixels]);
        ReadLevels(result.get(), levels.get(), pixels);
    }
    return AdoptArray(std::move(levels), geometry.height, geometry.width, 1);
}

py::array Grey(const py::handle& image, const std::string& method) {
    // The name is resolved before the image is looked at, so a call with both a wrong method and a
    // wrong array reports the method.
    const Operation run = Find(kGreyMethods, method, "grey method");
    // The temporary CheckedImage lives until the end of this full expression, which covers the
    // whole run of LevelsOfOperation.
    return LevelsOfOperation(CheckImage(image, 3, "image"), PlaneFromRgb, run);
}

// Takes the same path as Grey, but from a two-dimensional array whose levels SpreadLevels writes
// into the plane. Any level is accepted here; only the shape operations ask for 0 and 255.
py::array Binarize(const py::handle& grey, const std::string& method) {
    const Operation run = Find(kBinarizations, method, "binarization");
    return LevelsOfOperation(CheckImage(grey, 2, "grey"), SpreadLevels, run);
}

// Common path of the five shape bindings. The layout is checked first, then the values, both
// before any plane is allocated. Run is a template parameter so that a lambda and a plain function
// pointer both fit; what the operation returns is not used.
template <class Run>
py::array ShapeOperation(const py::handle& binary, Run operation) {
    const CheckedImage levels = CheckImage(binary, 2, "binary");
    RequireBinaryLevels(levels, "binary");
    return LevelsOfOperation(levels, SpreadLevels, operation);
}

// Does not use LevelsOfOperation, since the outcome is two tables of numbers and not a plane, but
// keeps its pattern: raw pointer first, work in a released block, Python objects after it.
py::tuple Histogram(const py::handle& grey) {
    const CheckedImage levels = CheckImage(grey, 2, "grey");
    const ImageGeometry& geometry = levels.geometry;
    const std::uint8_t* data = levels.array.data();
    LuminanceHistogram histogram;
    HistogramCurve curve;
    {
        py::gil_scoped_release release;
        PlaneBytes plane = NewPlane(geometry);
        // The counting function reads pixels through bytesPerPixel and rowStride, so the packed
        // levels have to be spread into a plane first.
        WriteLevels(data, plane.get(), Pixels(geometry));
        histogram = ComputeLuminanceHistogram(plane.get(), geometry.width, geometry.height,
                                              geometry.bytesPerPixel, geometry.rowStride);
        curve = ComputeHistogramCurve(histogram);
    }
    py::array_t<std::int64_t> counts(HISTOGRAM_SIZE);
    py::array_t<std::int64_t> y(HISTOGRAM_SIZE);
    for (std::int32_t level = 0; level < HISTOGRAM_SIZE; ++level) {
        counts.mutable_at(level) = histogram.counts[level];
        y.mutable_at(level) = curve.y[level];
    }
    // For an empty image the y array has been filled but is dropped in favour of None. Both
    // branches are wrapped in py::object because the conditional needs one common type.
    return py::make_tuple(counts, curve.empty ? py::object(py::none()) : py::object(y));
}

const char* const kModuleDoc =
    R"(Tessilo's grey conversions, binarizations and shape operations on numpy arrays.

The functions are the ones the Tessilo window and tessilo-cli run, on the same
code, and give the same bytes. Arrays follow scikit-image's layout: uint8,
shape (rows, columns) for grey and binary images, (rows, columns, 3) in RGB
order for colour ones. Every function returns a new array and leaves its
input alone; a non-contiguous input is copied first. Binary images hold 0 for
black (the figure) and 255 for white (the background).

The work runs with the interpreter released, so threads can process several
images at once.)";

const char* const kLoadDoc = R"(load_bmp(path) -> numpy.ndarray

Reads a 24-bit BMP with Tessilo's loader: the same checks in the same order
as the window. Returns the picture as a (rows, columns, 3) uint8 array in RGB
order, top row first.

Raises OSError (FileNotFoundError, PermissionError, ...) with the path when
the file cannot be opened or is not a regular file, and tessilo.BmpError,
whose message is the loader's own text, when the loader refuses the file.)";

// Worked by the formulas below, red 10, green 20, blue 31 gives S = 61 and mono 20, and W = 93 +
// 120 + 10 = 223 and hls 22. A uniform image comes out as 0 everywhere from mono2 and hls2, since
// every difference is 0.
const char* const kGreyDoc = R"(grey(image, method) -> numpy.ndarray

Converts a (rows, columns, 3) RGB uint8 image to grey with one of Tessilo's
methods (tessilo.GREY_METHODS, named as tessilo-cli names them):

  mono    L = S / 3                         S = red + green + blue
  mono2   L = (S - Smin) * 255 / (Smax - Smin), or over 1 when uniform
  hls     L = W / 10                        W = 3 blue + 6 green + 1 red
  hls2    L = (W - Wmin) * 255 / (Wmax - Wmin), or over 1 when uniform

Integer arithmetic; each division rounds down. (Blue weighs 3 and red 1 in W,
on purpose.) Returns a new (rows, columns) uint8 array of levels 0..255; the
window keeps each level three times, once per byte of a pixel, which is left
out here.)";

// With M = 100 the hysteresis limits are 97 and 101: a level of 99 stays white after a white pixel
// and black after a black one. In local, a corner pixel of a large image has a window of 6 x 6
// pixels.
const char* const kBinarizeDoc = R"(binarize(grey, method) -> numpy.ndarray

Binarizes a (rows, columns) uint8 grey image with one of Tessilo's methods
(tessilo.BINARIZATIONS, named as tessilo-cli names them):

  batch       white where the level is at least the image's median level
  local       white where the level is at least the mean of the 11 x 11
              window around the pixel, clipped to the image
  hysteresis  along each row, starting white: white where level > M - 3
              after a white pixel and level > M + 1 after a black one, M the
              window mean of local

Returns a new (rows, columns) uint8 array holding 0 (black) and 255 (white).)";

const char* const kThinDoc = R"(thin(binary) -> numpy.ndarray

One thinning sweep (four passes, each judging every pixel on the image as the
pass began) over a (rows, columns) uint8 image of 0 (black, the figure) and
255 (white). The outermost rows and columns turn white first, as in the
window. Returns the result, a new array of 0 and 255. The window's other
plane, left holding the image after three passes as scratch, is left out on
purpose.)";

const char* const kThinToStableDoc = R"(thin_until_stable(binary) -> numpy.ndarray

Thinning sweeps, as thin(), until a sweep removes nothing: the skeleton of a
(rows, columns) uint8 image of 0 (black, the figure) and 255 (white). Returns
a new array of 0 and 255; the scratch plane the window also fills is left out
on purpose.)";

// By this rule a 3 x 3 black block shrinks to its centre, and a pixel on the image's edge always
// turns white, because some of its neighbours lie outside.
const char* const kShrinkDoc = R"(shrink(binary) -> numpy.ndarray

Black where all eight neighbours are black, white elsewhere (neighbours
outside the image count as white). Takes and returns (rows, columns) uint8
images of 0 (black) and 255 (white).)";

// A lone black dot away from the edge becomes a ring of eight black pixels with a white centre,
// because the pixel itself is not counted.
const char* const kExpandDoc = R"(expand(binary) -> numpy.ndarray

Black where at least one of the eight neighbours is black, white elsewhere
(the pixel itself does not count). Takes and returns (rows, columns) uint8
images of 0 (black) and 255 (white).)";

// Two black dots that touch, even diagonally, keep each other; only a dot with no black neighbour
// goes.
const char* const kRemoveNoiseDoc = R"(remove_noise(binary) -> numpy.ndarray

White where none of the eight neighbours is black, the pixel as it was
elsewhere: isolated black dots disappear. Takes and returns (rows, columns)
uint8 images of 0 (black) and 255 (white).)";

// With a largest count of 100, a level counted 50 times lies at y = 254 - 126 = 128, the largest
// at 2 and an unused level at 254.
const char* const kHistogramDoc = R"(histogram(grey) -> (counts, curve)

The histogram of a (rows, columns) uint8 grey image as the window's dialog
shows it: counts, 256 int64 values, the number of pixels of each level
0..255; curve, 256 int64 values, the y of each level's point on the dialog's
256 x 256 square (y = 254 - count * 252 // largest count, y growing
downwards), or None for an empty image. tessilo-cli --histogram prints the
same numbers.)";

}  // namespace

// The name given to the macro becomes part of the init function's name, so it has to match the
// name under which the built module is imported.
PYBIND11_MODULE(tessilo, module) {
    // Each docstring opens with its own signature, in numpy's words.
    py::options options;
    // The setting lasts as long as `options` lives, so the object has to exist before the first
    // def and stay in scope to the last.
    options.disable_function_signatures();
    module.doc() = kModuleDoc;
    // Derives from ValueError, so a caller catching ValueError gets refused files as well as
    // unknown method names. The constructor also adds the class to the module, which the next
    // statement relies on.
    const py::object bmpError = py::exception<void>(module, "BmpError", PyExc_ValueError);
    module.attr("BmpError").attr("__doc__") =
        "A BMP file that Tessilo's loader refuses; the message is the loader's own text.";
    // These tuples are copies for Python to read. Find searches the C++ tables, so rebinding the
    // attribute does not change what is accepted.
    module.attr("GREY_METHODS") = Names(kGreyMethods);
    module.attr("BINARIZATIONS") = Names(kBinarizations);

    // The lambda holds its own reference to the exception class, so load_bmp still raises the
    // right type if the module attribute is replaced.
    module.def(
        "load_bmp", [bmpError](const py::object& path) { return LoadBmp(path, bmpError); },
        py::arg("path"), kLoadDoc);
    module.def("grey", Grey, py::arg("image"), py::arg("method"), kGreyDoc);
    module.def("binarize", Binarize, py::arg("grey"), py::arg("method"), kBinarizeDoc);
    // The first plane holds the input and then serves as scratch; only the second is read back as
    // the result.
    module.def(
        "thin",
        [](const py::handle& binary) {
            return ShapeOperation(
                binary, [](const ImageGeometry& geometry, std::uint8_t* first,
                           std::uint8_t* second) { planes::Thin(geometry, first, second); });
        },
        py::arg("binary"), kThinDoc);
    module.def(
        "thin_until_stable",
        [](const py::handle& binary) {
            return ShapeOperation(binary, [](const ImageGeometry& geometry, std::uint8_t* first,
                                             std::uint8_t* second) {
                planes::ThinToStable(geometry, first, second);
            });
        },
        py::arg("binary"), kThinToStableDoc);
    // Shrink, Expand and RemoveNoise are handed over directly, without the adapting lambda of the
    // thinning bindings.
    module.def(
        "shrink", [](const py::handle& binary) { return ShapeOperation(binary, planes::Shrink); },
        py::arg("binary"), kShrinkDoc);
    module.def(
        "expand", [](const py::handle& binary) { return ShapeOperation(binary, planes::Expand); },
        py::arg("binary"), kExpandDoc);
    module.def(
        "remove_noise",
        [](const py::handle& binary) { return ShapeOperation(binary, planes::RemoveNoise); },
        py::arg("binary"), kRemoveNoiseDoc);
    module.def("histogram", Histogram, py::arg("grey"), kHistogramDoc);
}
