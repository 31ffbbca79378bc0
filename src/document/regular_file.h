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

// Why a path does not open as a regular file: the system's error number (0
// when the path exists but is not a regular file) and its words for it, or
// "not a regular file".
struct OpenRefusal {
    int error = 0;
    std::string reason;
};

class CRegularFile {
   public:
    CRegularFile() = default;
    CRegularFile(const CRegularFile&) = delete;
    CRegularFile& operator=(const CRegularFile&) = delete;
    ~CRegularFile();

    // False, with nothing held open, when `path` is missing, unreadable or not
    // a regular file; `why`, when given, then says which.
    bool Open(const std::string& path, OpenRefusal* why = nullptr);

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

// Why CRegularFile::Open refuses `path`; nothing when it opens. Opening never
// blocks, so this is a safe probe before the loader runs.
std::optional<OpenRefusal> WhyCannotOpen(const std::string& path);
