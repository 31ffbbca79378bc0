#include "document/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

CRegularFile::~CRegularFile() {
    if (m_fd >= 0) ::close(m_fd);
}

bool CRegularFile::Open(const std::string& path) {
    // The first test keeps devices from being opened at all (opening some has
    // effects); the second catches a path replaced between the two.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_length = static_cast<std::uint64_t>(status.st_size);
    return true;
}

std::size_t CRegularFile::ReadAt(std::uint64_t offset, std::uint8_t* destination,
                                 std::size_t count) const {
    std::size_t arrived = 0;
    while (arrived < count) {
        const std::uint64_t at = offset + arrived;
        // pread takes a signed offset; nothing lies beyond its range.
        if (at > static_cast<std::uint64_t>(INT64_MAX)) break;
        const ssize_t got =
            ::pread(m_fd, destination + arrived, count - arrived, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        arrived += static_cast<std::size_t>(got);
    }
    return arrived;
}

void CRegularFile::ReadZeroFilled(std::uint64_t offset, std::uint8_t* destination,
                                  std::size_t count) const {
    const std::size_t arrived = offset < m_length ? ReadAt(offset, destination, count) : 0;
    std::memset(destination + arrived, 0, count - arrived);
}

CBufferedReader::CBufferedReader(const CRegularFile& file, std::size_t capacity)
    : m_file(file),
      m_buffer(new (std::nothrow) std::uint8_t[capacity]),
      m_capacity(m_buffer != nullptr ? capacity : 0) {}

CBufferedReader::~CBufferedReader() { delete[] m_buffer; }

void CBufferedReader::Copy(std::uint64_t offset, std::uint8_t* destination, std::size_t count) {
    if (count == 0) return;
    if (count >= m_capacity) {
        m_file.ReadZeroFilled(offset, destination, count);
        return;
    }
    const bool held = offset >= m_start && offset - m_start + count <= m_filled;
    if (!held) {
        m_file.ReadZeroFilled(offset, m_buffer, m_capacity);
        m_start = offset;
        m_filled = m_capacity;
    }
    std::memcpy(destination, m_buffer + (offset - m_start), count);
}
