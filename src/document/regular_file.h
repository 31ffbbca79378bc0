// Read-only access to a regular file by absolute offset. Only regular files
// are opened: a directory, FIFO, socket or device counts as a file that
// cannot be opened, and opening never blocks (a FIFO with no writer would
// otherwise hang the caller).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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

    // As ReadAt, and the bytes that did not arrive are set to 0.
    void ReadZeroFilled(std::uint64_t offset, std::uint8_t* destination, std::size_t count) const;

private:
    int m_fd = -1;
    std::uint64_t m_length = 0;
};

// Serves many small reads at increasing offsets from few large ones. Bytes
// past the end of the file read as 0.
class CBufferedReader {
public:
    CBufferedReader(const CRegularFile& file, std::size_t capacity);
    CBufferedReader(const CBufferedReader&) = delete;
    CBufferedReader& operator=(const CBufferedReader&) = delete;
    ~CBufferedReader();

    void Copy(std::uint64_t offset, std::uint8_t* destination, std::size_t count);

private:
    const CRegularFile& m_file;
    std::uint8_t* m_buffer;  // null when it could not be had: every read goes direct
    std::size_t m_capacity;
    std::uint64_t m_start = 0;
    std::size_t m_filled = 0;
};
