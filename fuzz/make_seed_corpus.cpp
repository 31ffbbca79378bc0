// Writes the seed files into the directory given as the only argument.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "seed_files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::filesystem::path directory = argv[1];
    // An existing directory is accepted, so a second run rewrites the seeds in place and leaves
    // files of other names alone.
    std::filesystem::create_directories(directory);
    for (const SeedFile& seed : MakeSeedFiles()) {
        std::ofstream out(directory / seed.name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()),
                  static_cast<std::streamsize>(seed.bytes.size()));
        // A failed open also leaves the stream false, so this test covers it too; seeds written
        // before it stay.
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", (directory / seed.name).c_str());
            return 1;
        }
    }
    return 0;
}
