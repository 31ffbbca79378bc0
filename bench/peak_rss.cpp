// tessilo_peak_rss: the peak resident size of a run of the whole chain on a
// 12-megapixel photograph, against the budget of 1.15 x (four planes + two
// surfaces) over the resident size of the program before the load.
//   tessilo_peak_rss [width height]
// The picture is made and written by a child process, so its making counts
// in neither figure. Exit status 1 when the peak is over the budget.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "bench_fixtures.h"
#include "document/bmp_writer.h"
#include "document/surface.h"
#include "document/tessilo_doc.h"

namespace {

double PeakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

bool WritePhotoInChild(const std::string& path, std::int32_t width, std::int32_t height) {
    const pid_t child = fork();
    if (child == 0) {
        const std::vector<std::uint8_t> photo = MakePhoto(width, height);
        _exit(WriteFile(path, EncodeBmp24(photo.data(), width, height)) ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::int32_t width = argc == 3 ? std::atoi(argv[1]) : 4000;
    const std::int32_t height = argc == 3 ? std::atoi(argv[2]) : 3000;
    const std::string path = ScratchDirectory() + "/chain.bmp";
    if (width <= 0 || height <= 0 || !WritePhotoInChild(path, width, height)) {
        std::fprintf(stderr, "tessilo_peak_rss: cannot make the picture\n");
        return 2;
    }

    CNullHost host;
    CTessiloDoc document(host);
    const double before = PeakResidentMiB();
    if (document.LoadBmpFile(path) != 1) {
        std::fprintf(stderr, "tessilo_peak_rss: the picture did not load\n");
        return 2;
    }
    document.ShowLoadedImage(path);
    for (auto command :
         {&CTessiloDoc::OnMono, &CTessiloDoc::OnMono2, &CTessiloDoc::OnHls, &CTessiloDoc::OnHls2,
          &CTessiloDoc::OnBinLocal, &CTessiloDoc::OnBinHysteresis, &CTessiloDoc::OnBinBatch,
          &CTessiloDoc::OnThin, &CTessiloDoc::OnShrink, &CTessiloDoc::OnExpand,
          &CTessiloDoc::OnDenoise, &CTessiloDoc::OnThin2}) {
        (document.*command)();
    }
    const double peak = PeakResidentMiB();

    const double plane = static_cast<double>(width) * height * 3 / (1024.0 * 1024.0);
    const double surface = static_cast<double>(width) * height * 4 / (1024.0 * 1024.0);
    const double budget = before + 1.15 * (4 * plane + 2 * surface);
    std::printf(
        "peak resident size of the whole chain at %dx%d: %.1f MiB "
        "(before the load %.1f MiB; budget %.1f MiB = %.1f + 1.15 x (4 x %.1f + 2 x %.1f)); "
        "%s\n",
        width, height, peak, before, budget, before, plane, surface,
        peak <= budget ? "within the budget" : "OVER the budget");
    return peak <= budget ? 0 : 1;
}
