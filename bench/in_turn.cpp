// tessilo_in_turn: two builds of the image operations and document commands
// timed in turn in one process, so that both meet the same seconds of a machine whose speed
// changes from one second to the next.
//   tessilo_in_turn [--size 12MP] [--pairs 30] [--one-thread] [--pause-ms 4]
//                   BEFORE AFTER [OPERATION...]
// BEFORE and AFTER are two builds' in-turn modules (in_turn_module.h). Each
// operation named, or whose name starts with a name given (every operation
// when none is), runs in each build in pairs, the one build first in odd
// pairs and the other in even ones, each timed run right after a run of its
// own build, which follows a pause that lets the other build's second thread,
// which waits a while for more work, go to sleep. Per operation the table gives
// each build's median, the median of the pairs' after / before and its
// quartiles, and whether both builds left the same bytes; the exit status is
// 1 when any did not, 2 when the command is wrong or a module unusable.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "in_turn_module.h"

namespace {

struct Options {
    std::string size = "12MP";
    int pairs = 30;
    bool oneThread = false;
    int pauseMs = 4;
    std::string before;
    std::string after;
    std::vector<std::string> names;
};

constexpr const char* kUsage =
    "usage: tessilo_in_turn [--size 1MP|12MP|48MP] [--pairs N] [--one-thread] [--pause-ms N]\n"
    "                       BEFORE AFTER [OPERATION...]\n";

std::optional<int> Count(const char* text, int least) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < least || value > 100000) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<Options> Parse(int argc, char** argv) {
    Options options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--one-thread") {
            options.oneThread = true;
        } else if (arg == "--size" && hasValue) {
            options.size = argv[++i];
        } else if (arg == "--pairs" && hasValue) {
            const auto pairs = Count(argv[++i], 1);
            if (!pairs) return std::nullopt;
            options.pairs = *pairs;
        } else if (arg == "--pause-ms" && hasValue) {
            const auto pause = Count(argv[++i], 0);
            if (!pause) return std::nullopt;
            options.pauseMs = *pause;
        } else if (arg.starts_with("--")) {
            return std::nullopt;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() < 2) return std::nullopt;
    options.before = positional[0];
    options.after = positional[1];
    options.names.assign(positional.begin() + 2, positional.end());
    return options;
}

// One build's entry points.
struct Module {
    const char* (*operation)(int);
    void* (*open)(const char*, const char*);
    double (*run)(void*, int);
    std::uint32_t (*checksum)(const void*);
    void (*close)(void*);
};

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// A copy of `path` under another name, as the loader hands out a module it
// already holds again instead of a second one: a build timed against itself
// is how the method's own spread shows. The name goes once loaded.
std::optional<std::string> CopyOf(const std::string& path) {
    const char* base = std::getenv("TMPDIR");
    std::string copy =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tessilo-in-turn-XXXXXX";
    const int fd = mkstemp(copy.data());
    if (fd < 0) return std::nullopt;
    close(fd);
    std::error_code error;
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error) {
        unlink(copy.c_str());
        return std::nullopt;
    }
    return copy;
}

template <class Function>
bool Find(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

std::optional<Module> Load(const std::string& path, bool asCopy) {
    std::string loaded = path;
    if (asCopy) {
        const auto copy = CopyOf(path);
        if (!copy) {
            std::fprintf(stderr, "tessilo_in_turn: cannot copy %s\n", path.c_str());
            return std::nullopt;
        }
        loaded = *copy;
    }
    // The modules bind their own symbols and export only the entry points,
    // so the two builds share nothing but the C and C++ run-time libraries.
    void* handle = dlopen(loaded.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (asCopy) unlink(loaded.c_str());
    if (handle == nullptr) {
        std::fprintf(stderr, "tessilo_in_turn: %s\n", dlerror());
        return std::nullopt;
    }
    int (*version)() = nullptr;
    Module module{};
    if (!Find(handle, "TessiloInTurnVersion", version) || version() != kInTurnVersion ||
        !Find(handle, "TessiloInTurnOperation", module.operation) ||
        !Find(handle, "TessiloInTurnOpen", module.open) ||
        !Find(handle, "TessiloInTurnRun", module.run) ||
        !Find(handle, "TessiloInTurnChecksum", module.checksum) ||
        !Find(handle, "TessiloInTurnClose", module.close)) {
        std::fprintf(stderr, "tessilo_in_turn: %s is not an in-turn module of this version\n",
                     path.c_str());
        return std::nullopt;
    }
    return module;
}

bool Wanted(const std::string& operation, const std::vector<std::string>& names) {
    if (names.empty()) return true;
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& name) { return operation.starts_with(name); });
}

// The value a fraction `q` of the way through the sorted values, between
// neighbours where it falls between them.
double Quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    const double at = q * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(at);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

// Times one operation in both builds; returns whether both left the same bytes.
bool Compare(const Module& before, const Module& after, const char* name, const Options& options) {
    void* runs[2] = {before.open(name, options.size.c_str()),
                     after.open(name, options.size.c_str())};
    if (runs[0] == nullptr || runs[1] == nullptr) {
        // BEFORE may not have the step yet; AFTER, which named it, fails
        // only for want of memory.
        std::fprintf(stderr, "tessilo_in_turn: %s: %s, left out\n", name,
                     runs[0] == nullptr ? "not in BEFORE" : "AFTER cannot open it");
        if (runs[0] != nullptr) before.close(runs[0]);
        if (runs[1] != nullptr) after.close(runs[1]);
        return true;
    }
    const Module* modules[2] = {&before, &after};
    // Each timed run follows a pause and a run of its own build, as a row of
    // the benchmark table follows the one before: the build's second thread
    // is then awake, the other build's asleep. The pause is spent spinning,
    // as a processor left idle starts slowly.
    auto runOnce = [&](std::size_t which) {
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(options.pauseMs);
        while (std::chrono::steady_clock::now() < end) {
        }
        modules[which]->run(runs[which], options.oneThread ? 1 : 0);
        return modules[which]->run(runs[which], options.oneThread ? 1 : 0);
    };
    runOnce(0);
    runOnce(1);
    // The first runs' bytes, to compare with the last runs'.
    const std::uint32_t first[2] = {before.checksum(runs[0]), after.checksum(runs[1])};
    std::vector<double> times[2];
    std::vector<double> ratios;
    for (int pair = 0; pair < options.pairs; ++pair) {
        double taken[2];
        const std::size_t leader = pair % 2 == 0 ? 0 : 1;
        taken[leader] = runOnce(leader);
        taken[1 - leader] = runOnce(1 - leader);
        times[0].push_back(taken[0]);
        times[1].push_back(taken[1]);
        ratios.push_back(taken[1] / taken[0]);
    }
    const std::uint32_t last[2] = {before.checksum(runs[0]), after.checksum(runs[1])};
    before.close(runs[0]);
    after.close(runs[1]);
    const bool equal = first[0] == first[1] && last[0] == first[0] && last[1] == first[1];
    char outputs[64];
    if (equal) {
        std::snprintf(outputs, sizeof outputs, "equal");
    } else {
        std::snprintf(outputs, sizeof outputs, "DIFFERENT (%08x, %08x)", last[0], last[1]);
    }
    std::printf("| %s | %s | %.3f | %.3f | %.3f | %.3f to %.3f | %s |\n", name,
                options.size.c_str(), Quantile(times[0], 0.5), Quantile(times[1], 0.5),
                Quantile(ratios, 0.5), Quantile(ratios, 0.25), Quantile(ratios, 0.75), outputs);
    std::fflush(stdout);
    return equal;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = Parse(argc, argv);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::optional<Module> before = Load(options->before, false);
    const std::optional<Module> after =
        before ? Load(options->after, SameFile(options->before, options->after)) : std::nullopt;
    if (!after) return 2;
    std::vector<const char*> operations;
    for (int i = 0; const char* name = after->operation(i); ++i) {
        if (Wanted(name, options->names)) operations.push_back(name);
    }
    if (operations.empty()) {
        std::fprintf(stderr, "tessilo_in_turn: no operation of AFTER is named so\n");
        return 2;
    }
    // Made here, so that an unknown size is refused before any table.
    void* probe = after->open(operations.front(), options->size.c_str());
    if (probe == nullptr) {
        std::fprintf(stderr, "tessilo_in_turn: no pictures of size %s\n", options->size.c_str());
        return 2;
    }
    after->close(probe);
    std::printf("%d pairs%s\n\n", options->pairs, options->oneThread ? ", one thread" : "");
    std::printf(
        "| operation | size | before ms | after ms | after / before | quartiles | outputs |\n"
        "|---|---|---:|---:|---:|---:|---|\n");
    bool allEqual = true;
    for (const char* name : operations) {
        if (!Compare(*before, *after, name, *options)) allEqual = false;
    }
    return allEqual ? 0 : 1;
}
