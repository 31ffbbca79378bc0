// A small set of hand-made BMP files, well formed and malformed, from which
// the fuzzers start and over which the replay and memcheck tests run. They are
// generated rather than stored, so the repository holds no binary files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SeedFile {
    std::string name;  // says what the file shows, e.g. "offbits_past_end.bmp"
    std::vector<std::uint8_t> bytes;
};

std::vector<SeedFile> MakeSeedFiles();
