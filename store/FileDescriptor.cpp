/*
 * Implements the descriptor's system calls: a file's identity from fstat's device and inode,
 * non-waiting fcntl locks over the whole file, a probe for conflicting locks, closing, and
 * counting this process's descriptors that lead to one file by listing /proc/self/fd or else
 * /dev/fd. On Windows identity is never known, locking only checks the descriptor and countOpen
 * reports -ENOENT.
 */
#include "FileDescriptor.h"

#include <cerrno>
#include <cstdlib>

#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifndef _WIN32
namespace {
// Start 0 from SEEK_SET with length 0 reaches to any end, so bytes past the current size are
// covered too.
struct flock wholeFile(short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return lock;
}

#ifdef F_OFD_SETLK
// These locks belong to the open file description, so closing another descriptor of the same file
// leaves them in place.
constexpr int SetLock = F_OFD_SETLK;
constexpr int GetLock = F_OFD_GETLK;
#else
constexpr int SetLock = F_SETLK;
constexpr int GetLock = F_GETLK;
#endif
} // namespace
#endif

std::optional<FileDescriptor::Identity> FileDescriptor::identity() const
{
#ifdef _WIN32
    return std::nullopt;
#else
    struct stat st = {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return std::nullopt;
    return Identity{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
#endif
}

int FileDescriptor::lock(bool exclusive) const
{
#ifdef _WIN32
    (void)exclusive;
    return m_fd >= 0 ? 0 : EBADF;
#else
    struct flock lock = wholeFile(exclusive ? F_WRLCK : F_RDLCK);
    // SetLock never waits: a conflicting lock comes back as EAGAIN or EACCES.
    return ::fcntl(m_fd, SetLock, &lock) == 0 ? 0 : errno;
#endif
}

int FileDescriptor::lockedElsewhere(bool *held) const
{
    *held = false;
#ifdef _WIN32
    return 0;
#else
    // A write lock would conflict with any lock somebody else holds, shared or not.
    struct flock lock = wholeFile(F_WRLCK);
    if (::fcntl(m_fd, GetLock, &lock) != 0)
        return errno;
    *held = lock.l_type != F_UNLCK;
    return 0;
#endif
}

int FileDescriptor::close() noexcept
{
    if (m_fd < 0)
        return 0;
#ifdef _WIN32
    m_fd = -1;
    return 0;
#else
    // m_fd is -1 before close returns, so even a failed close is never repeated on a number the
    // system may hand out again.
    return ::close(std::exchange(m_fd, -1)) == 0 ? 0 : errno;
#endif
}

void FileDescriptor::reset(int fd) noexcept
{
    // An error from closing the old descriptor is dropped here.
    close();
    m_fd = fd;
}

int FileDescriptor::countOpen(const Identity &file)
{
#ifdef _WIN32
    (void)file;
    return -ENOENT;
#else
    DIR *listing = ::opendir("/proc/self/fd");
    if (!listing && errno == ENOENT)
        listing = ::opendir("/dev/fd");
    if (!listing)
        return -errno;
    const int own = ::dirfd(listing);
    int count = 0;
    while (const dirent *entry = ::readdir(listing)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        struct stat st = {};
        // "." and ".." parse no digits and are skipped; "12" gives fd 12, and a name with trailing
        // characters is rejected.
        if (end == entry->d_name || *end || fd == own || ::fstat(int(fd), &st) != 0)
            continue;
        if (Identity{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)} == file)
            ++count;
    }
    ::closedir(listing);
    return count;
#endif
}
