// Read-only access to a regular file by absolute offset. Only regular files
// are opened: a directory, FIFO, socket or device counts as a file that
// cannot be opened, and opening never blocks (a FIFO with no writer would
// otherwise hang the caller).
#pragma once

#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Why `path` would not open as a regular file, for a message before the
// loader runs: the system's error number (0 when the path exists but is not
// a regular file) and its text. Nothing when it would open. The probe itself
// never blocks.
struct OpenRefusal {
    int error = 0;
    std::string reason;
};
std::optional<OpenRefusal> WhyNotOpenable(const std::string& path);

class CRegularFile {
   public:
    CRegularFile() = default;
    CRegularFile(const CRegularFile&) = delete;
    CRegularFile& operator=(const CRegularFile&) = delete;
    ~CRegularFile();

    // False, with nothing held open, when `path` is missing, unreadable or not
    // a regular file.
    bool Open(const std::string& path);

    // The length when opened.
    std::uint64_t Length() const { return m_length; }

    // Reads up to `count` bytes at `offset`; returns how many arrived, fewer
    // at the end of the file or on a read error.
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* destination, std::size_t count) const;

    // Fills `parts` in order from consecutive bytes starting at `offset`, as
    // one read would; the bytes that do not arrive, at the end of the file or
    // from a read error onwards, are set to 0. At most IOV_MAX parts; they are
    // used up (their bases and lengths change).
    void ReadScatteredZeroFilled(std::uint64_t offset, iovec* parts, int count) const;

   private:
    int m_fd = -1;
    std::uint64_t m_length = 0;
};
