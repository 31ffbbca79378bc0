// Feeds arbitrary bytes to the loader as a file, then runs the whole
// processing chain, the histogram and the surface paints on whatever loaded,
// and checks that binarizing again from the kept grey levels, and shaping
// from the kept black bits, changes nothing.
// Images above kMaxPixels are skipped before loading so that every run stays
// short; geometry the loader refuses is always tried.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "document/tessilo_doc.h"
#include "framework/null_host.h"
#include "imaging/binarize.h"
#include "imaging/geometry.h"
#include "imaging/histogram.h"
#include "imaging/shape.h"
#include "imaging/thinning.h"

namespace {

constexpr std::int64_t kMaxPixels = 1 << 12;

std::int64_t Field32(const std::uint8_t* data, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t{data[at + i]} << (8 * i);
    return static_cast<std::int32_t>(value);
}

bool TooLargeToProcessQuickly(const std::uint8_t* data, std::size_t size) {
    if (size < 26) return false;
    const std::int64_t width = Field32(data, 18);
    const std::int64_t height = Field32(data, 22);
    return width > 0 && height != 0 && width * (height < 0 ? -height : height) > kMaxPixels;
}

// One in-memory file, rewritten for every input; the loader sees it through
// its /proc path as an ordinary regular file.
struct MemoryFile {
    int fd = -1;
    std::string path;
};

const MemoryFile& Input() {
    static const MemoryFile file = [] {
        const int fd = memfd_create("bmp-input", 0);
        if (fd < 0) std::abort();
        return MemoryFile{fd, "/proc/self/fd/" + std::to_string(fd)};
    }();
    return file;
}

void WriteInput(const std::uint8_t* data, std::size_t size) {
    const int fd = Input().fd;
    if (ftruncate(fd, 0) != 0) std::abort();
    if (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
}

// What the histogram dialog reads at every paint.
void DrawHistogram() {
    const LuminanceHistogram histogram =
        ComputeLuminanceHistogram(g_pGrey, g_geometry.width, g_geometry.height,
                                  g_geometry.bytesPerPixel, g_geometry.rowStride);
    const HistogramCurve curve = ComputeHistogramCurve(histogram);
    if (!curve.empty && (curve.y[0] < 2 || curve.y[0] > 254)) std::abort();
}

// A binarization of the grey image that the one before has binarized reads
// the levels that one kept; it must give what reading the grey plane gives.
void BinarizeAgainFromKeptLevels(CTessiloDoc& document) {
    struct Binarizing {
        void (CTessiloDoc::*command)();
        std::int32_t (*form)(const ImageGeometry&, const std::uint8_t*, std::uint8_t*,
                             std::uint32_t*);
    };
    for (const Binarizing& binarizing :
         {Binarizing{&CTessiloDoc::OnBinLocal, planes::BinarizeLocal},
          Binarizing{&CTessiloDoc::OnBinHysteresis, planes::BinarizeHysteresis},
          Binarizing{&CTessiloDoc::OnBinBatch, planes::BinarizeBatch}}) {
        (document.*binarizing.command)();
        const auto size = static_cast<std::size_t>(g_geometry.planeSize);
        std::vector<std::uint8_t> fromGrey(size);
        if (binarizing.form(g_geometry, g_pGrey, fromGrey.data(), nullptr) == -1 &&
            std::memcmp(fromGrey.data(), document.m_pBinary, size) != 0) {
            std::abort();
        }
    }
}

// The thinnings from `source` into both planes, of which `result` is one.
template <std::int32_t (*kThinning)(const ImageGeometry&, std::uint8_t*, std::uint8_t*)>
std::int32_t Thinned(const ImageGeometry& geometry, const std::uint8_t* source,
                     std::uint8_t* result) {
    std::vector<std::uint8_t> first(source, source + geometry.planeSize);
    return kThinning(geometry, first.data(), result);
}

// A shape command after a binarization, a shape command or a thinning
// judges the black bits they kept; it must give what reading the binary
// plane gives, in both planes, as must the thinnings that keep them.
void ShapeAgainFromKeptBits(CTessiloDoc& document) {
    struct Shaping {
        void (CTessiloDoc::*command)();
        std::int32_t (*form)(const ImageGeometry&, const std::uint8_t*, std::uint8_t*);
    };
    for (const Shaping& shaping : {Shaping{&CTessiloDoc::OnDenoise, planes::RemoveNoise},
                                   Shaping{&CTessiloDoc::OnShrink, planes::Shrink},
                                   Shaping{&CTessiloDoc::OnThin, Thinned<planes::ThinIntoBoth>},
                                   Shaping{&CTessiloDoc::OnExpand, planes::Expand},
                                   Shaping{&CTessiloDoc::OnThin2, Thinned<planes::ThinToStable>},
                                   Shaping{&CTessiloDoc::OnShrink, planes::Shrink},
                                   Shaping{&CTessiloDoc::OnDenoise, planes::RemoveNoise}}) {
        const auto size = static_cast<std::size_t>(g_geometry.planeSize);
        const std::vector<std::uint8_t> before(document.m_pBinary, document.m_pBinary + size);
        std::vector<std::uint8_t> fromPlane(size);
        const std::int32_t result = shaping.form(g_geometry, before.data(), fromPlane.data());
        (document.*shaping.command)();
        if (result == -1 && (std::memcmp(fromPlane.data(), document.m_pBinary, size) != 0 ||
                             std::memcmp(fromPlane.data(), document.m_pWork, size) != 0)) {
            std::abort();
        }
    }
}

void RunChain(CTessiloDoc& document) {
    document.OnMono();
    DrawHistogram();
    document.OnBinBatch();
    document.OnThin();
    document.OnMono2();
    document.OnBinLocal();
    document.OnThin2();
    document.OnHls();
    document.OnBinHysteresis();
    document.OnShrink();
    document.OnExpand();
    document.OnDenoise();
    document.OnHls2();
    DrawHistogram();
    document.OnBinBatch();
    BinarizeAgainFromKeptLevels(document);
    ShapeAgainFromKeptBits(document);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (TooLargeToProcessQuickly(data, size)) return -1;
    WriteInput(data, size);

    static CNullHost host;
    static CTessiloDoc document(host);
    if (document.LoadBmpFile(Input().path) == 1) {
        document.ShowLoadedImage(Input().path);
        RunChain(document);
    }
    return 0;
}
