// What the tool left on disk: a whole file's bytes and a folder's entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::vector<std::uint8_t> ReadBytes(const std::string& path);
// The names of the entries, sorted.
std::vector<std::string> ListFolder(const std::string& path);
