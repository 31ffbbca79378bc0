#include "bmp_loading.h"

#include <mutex>
#include <optional>

#include "array_planes.h"
#include "document/regular_file.h"
#include "document/tessilo_doc.h"
#include "framework/null_host.h"
#include "imaging/geometry.h"

namespace {

// The loader's message box becomes the text of the exception.
class CMessageKeeper final : public CNullHost {
   public:
    void MessageBox(const std::string& text) override {
        if (!m_message) m_message = text;
    }
    const std::optional<std::string>& Message() const { return m_message; }

   private:
    std::optional<std::string> m_message;
};

struct Loaded {
    std::optional<OpenRefusal> refusal;
    std::optional<std::string> message;
    ImageGeometry geometry;
    ArrayBytes rgb;
};

// The document keeps its geometry and grey plane process-wide, so loads take
// turns; nothing else in the module reads that state.
std::mutex g_loading;

Loaded LoadReleased(const std::string& path) {
    Loaded loaded;
    loaded.refusal = WhyCannotOpen(path);
    if (loaded.refusal) return loaded;
    const std::lock_guard<std::mutex> lock(g_loading);
    // The document's planes go back to the large blocks kept for reuse, where
    // the operations that follow take theirs.
    CMessageKeeper host;
    CTessiloDoc document(host);
    if (document.LoadBmpFile(path) != 1) {
        loaded.message = host.Message();
        // Changed between the probe and the load.
        if (!loaded.message) loaded.refusal = OpenRefusal{0, "cannot be read"};
        return loaded;
    }
    loaded.geometry = g_geometry;
    loaded.rgb.reset(new std::uint8_t[static_cast<std::size_t>(loaded.geometry.planeSize)]);
    const auto pixels = static_cast<std::size_t>(loaded.geometry.width) *
                        static_cast<std::size_t>(loaded.geometry.height);
    RgbFromPlane(document.m_pOriginal, pixels, loaded.rgb.get());
    return loaded;
}

}  // namespace

py::array LoadBmp(const py::object& path, const py::handle& bmpError) {
    const py::module_ os = py::module_::import("os");
    // The file system's bytes, whatever the name's encoding.
    const std::string name = py::bytes(os.attr("fsencode")(path));
    Loaded loaded;
    {
        py::gil_scoped_release release;
        loaded = LoadReleased(name);
    }
    if (loaded.refusal) {
        const py::object osError = py::reinterpret_borrow<py::object>(PyExc_OSError);
        py::object error;
        if (loaded.refusal->error != 0) {
            // OSError picks its subclass (FileNotFoundError, PermissionError,
            // ...) from the error number.
            error = osError(loaded.refusal->error, loaded.refusal->reason, path);
        } else {
            error = osError(py::str("cannot open {}: {}")
                                .format(os.attr("fsdecode")(path), loaded.refusal->reason));
        }
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
        throw py::error_already_set();
    }
    if (loaded.message) {
        PyErr_SetString(bmpError.ptr(), loaded.message->c_str());
        throw py::error_already_set();
    }
    return AdoptArray(std::move(loaded.rgb), loaded.geometry.height, loaded.geometry.width, 3);
}
