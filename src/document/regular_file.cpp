/*
 * Opens a path only if it is a regular file, then reads it by absolute offset, so no read depends
 * on where the last one ended. Open must succeed first: it stores the descriptor that both reads
 * use and the destructor closes. A refusal travels back as an OpenRefusal, and WhyCannotOpen
 * obtains one by opening a temporary object.
 */
#include "document/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

CRegularFile::~CRegularFile() {
    if (m_fd >= 0) ::close(m_fd);
}

namespace {

bool Refuse(OpenRefusal* why, int error, std::string reason) {
    if (why != nullptr) *why = OpenRefusal{error, std::move(reason)};
    return false;
}

bool RefuseWithErrno(OpenRefusal* why) {
    // Taken before anything else, since later library calls may change errno.
    const int error = errno;
    return Refuse(why, error, std::strerror(error));
}

}  // namespace

bool CRegularFile::Open(const std::string& path, OpenRefusal* why) {
    constexpr const char* kNotRegular = "not a regular file";
    // The first test keeps devices from being opened at all (opening some has
    // effects); the second catches a path replaced between the two.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return RefuseWithErrno(why);
    if (!S_ISREG(status.st_mode)) return Refuse(why, 0, kNotRegular);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return RefuseWithErrno(why);
    const bool known = ::fstat(fd, &status) == 0;
    // Saved before the close below, which may overwrite errno; it has a meaning only when fstat
    // failed.
    const int error = errno;
    if (!known || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return known ? Refuse(why, 0, kNotRegular) : Refuse(why, error, std::strerror(error));
    }
    m_fd = fd;
    m_length = static_cast<std::uint64_t>(status.st_size);
    return true;
}

std::optional<OpenRefusal> WhyCannotOpen(const std::string& path) {
    CRegularFile file;
    OpenRefusal why;
    if (file.Open(path, &why)) return std::nullopt;
    return why;
}

std::size_t CRegularFile::ReadAt(std::uint64_t offset, std::uint8_t* destination,
                                 std::size_t count) const {
    std::size_t arrived = 0;
    while (arrived < count) {
        const std::uint64_t at = offset + arrived;
        // pread takes a signed offset; nothing lies beyond its range.
        if (at > static_cast<std::uint64_t>(INT64_MAX)) break;
        // pread may deliver less than asked: of 100 bytes wanted, 60 may arrive, and the next turn
        // asks for 40 at offset + 60. A result of 0 means the end of the file.
        const ssize_t got =
            ::pread(m_fd, destination + arrived, count - arrived, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        arrived += static_cast<std::size_t>(got);
    }
    return arrived;
}

void CRegularFile::ReadScatteredZeroFilled(std::uint64_t offset, iovec* parts, int count) const {
    int first = 0;
    std::uint64_t at = offset;
    while (first < count) {
        // preadv takes a signed offset; nothing lies beyond its range.
        if (at > static_cast<std::uint64_t>(INT64_MAX)) break;
        ssize_t got = ::preadv(m_fd, parts + first, count - first, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        at += static_cast<std::uint64_t>(got);
        // Skips the parts that were filled whole. With lengths 4, 6 and 8 and 7 bytes read, the
        // first part is done and 3 bytes remain, so the second is trimmed to its last 3 bytes.
        for (; first < count && static_cast<std::size_t>(got) >= parts[first].iov_len; ++first)
            got -= static_cast<ssize_t>(parts[first].iov_len);
        if (got > 0) {
            parts[first].iov_base = static_cast<std::uint8_t*>(parts[first].iov_base) + got;
            parts[first].iov_len -= static_cast<std::size_t>(got);
        }
    }
    // A partly filled part was trimmed above, so this clears only the bytes that never arrived.
    for (; first < count; ++first) std::memset(parts[first].iov_base, 0, parts[first].iov_len);
}
