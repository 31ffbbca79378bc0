/*
 * Builds the pictures of a size on first request and keeps them in a process-wide cache keyed by
 * label. The imaging operations take their dimensions and the grey plane from the globals
 * g_geometry and g_pGrey, so BuildImages sets both before running them. The photo also goes out as
 * a BMP file into a temporary directory that lasts until exit.
 */
#include "bench_fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "document/bmp_writer.h"
#include "imaging/binarize.h"
#include "imaging/geometry.h"
#include "imaging/grey.h"

namespace {

bool g_oneThreadToo = false;

class ScratchDir {
   public:
    ScratchDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tessilo-bench-XXXXXX";
        // mkdtemp fills in the XXXXXX in place, so pattern holds the real name only after it
        // succeeds. On failure m_path stays empty and the destructor removes nothing.
        if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& Path() const { return m_path; }

   private:
    std::string m_path;
};

std::unique_ptr<BenchImages> BuildImages(const BenchSize& size) {
    auto images = std::make_unique<BenchImages>();
    images->size = size;
    images->photo = MakePhoto(size.width, size.height);
    images->text = MakeText(size.width, size.height);
    images->grey.resize(size.PlaneSize());
    images->median.resize(size.PlaneSize());
    images->local.resize(size.PlaneSize());
    UseGeometry(size);
    g_pGrey = images->grey.data();
    // GreyMono must come first, since both binarizations work from the grey plane it fills.
    GreyMono(images->photo.data());
    BinarizeBatch(images->median.data());
    BinarizeLocal(images->local.data());
    // The grey plane belongs to images, so the global must not go on pointing at it.
    g_pGrey = nullptr;

    images->bmpPath = ScratchDirectory() + "/photo-" + size.label + ".bmp";
    WriteFile(images->bmpPath, EncodeBmp24(images->photo.data(), size.width, size.height));
    return images;
}

}  // namespace

void TimeOnOneThreadToo() { g_oneThreadToo = true; }
bool TimingOnOneThreadToo() { return g_oneThreadToo; }

const std::string& ScratchDirectory() {
    static ScratchDir directory;
    return directory.Path();
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose flushes buffered bytes and can itself fail, so its result counts too. It is evaluated
    // first so that the file is closed even after a short write.
    return std::fclose(file) == 0 && written;
}

const BenchImages& ImagesFor(const BenchSize& size) {
    static std::map<std::string, std::unique_ptr<BenchImages>> cache;
    // A new label gives an empty slot, which triggers the build. A cached size leaves g_geometry
    // untouched, so callers that need it must call UseGeometry themselves.
    auto& slot = cache[size.label];
    if (!slot) slot = BuildImages(size);
    return *slot;
}

void UseGeometry(const BenchSize& size) {
    g_geometry = ImageGeometry{size.width, size.height, 3, size.width * 3,
                               static_cast<std::int32_t>(size.PlaneSize())};
}

void ReportPlaneWork(benchmark::State& state, const BenchSize& size, std::uint32_t checksum) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size.PlaneSize()));
    state.counters["checksum"] = checksum;
}

std::uint32_t CombineChecksums(std::uint32_t first, std::uint32_t second) {
    // The shifts apply to first alone, so swapping the arguments generally changes the result.
    return first ^ (second * 0x9e3779b1u + (first << 6) + (first >> 2));
}
