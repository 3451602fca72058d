/*
 * Creates a file with no name until linkAs or replace names it: an O_TMPFILE file in the target's
 * folder where possible, else a mkstemp file beside the target that the destructor unlinks unless
 * a rename took it. A non-empty temp_ marks that second path.
 */
#include "platform/foundation/UnnamedFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace plat {

namespace fs = std::filesystem;

UnnamedFile::UnnamedFile(const fs::path& beside) {
    fd_ = ::open(beside.parent_path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    // linkAs names an O_TMPFILE file through /proc/self/fd, so without it the fallback is forced
    // by setting EOPNOTSUPP.
    if (fd_ >= 0 && ::access("/proc/self/fd", X_OK) != 0) {
        // Without /proc the unnamed file could not be named.
        ::close(fd_);
        fd_ = -1;
        errno = EOPNOTSUPP;
    }
    if (fd_ < 0) {
        // Only the two errors that mean O_TMPFILE is unusable fall back; any other open failure
        // leaves the file closed.
        if (errno != EOPNOTSUPP && errno != EISDIR) return;
        // mkstemp replaces the six X's with random characters, so the name stays next to the
        // target.
        std::string temp = beside.string() + ".XXXXXX";
        fd_ = ::mkstemp(temp.data());
        if (fd_ < 0) return;
        temp_ = temp;
    }
    // For the owner alone whatever the umask.
    if (::fchmod(fd_, S_IRUSR | S_IWUSR) != 0) {
        ::close(fd_);
        fd_ = -1;
        if (!temp_.empty()) ::unlink(temp_.c_str());
        temp_.clear();
    }
}

UnnamedFile::~UnnamedFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool UnnamedFile::write(std::string_view bytes) {
    if (fd_ < 0) return false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        // A write may take fewer bytes than asked; the loop sends the rest and retries one
        // interrupted by a signal.
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool UnnamedFile::sync() { return fd_ >= 0 && ::fsync(fd_) == 0; }

bool UnnamedFile::linkAs(const fs::path& name) {
    if (fd_ < 0) return false;
    if (temp_.empty()) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    }
    // After a link the temporary name stays in temp_, so the destructor still removes it and only
    // the new name remains.
    if (::link(temp_.c_str(), name.c_str()) == 0) return true;
    if (errno == EEXIST) return false;
    // A file system without links: the rename that does not replace a file either.
    if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) != 0) return false;
    temp_.clear();
    return true;
}

bool UnnamedFile::replace(const fs::path& name) {
    if (fd_ < 0) return false;
    if (!temp_.empty()) {
        if (std::rename(temp_.c_str(), name.c_str()) != 0) return false;
        temp_.clear();
        return true;
    }
    // A name of its own beside the target first, then the rename over the target.
    for (int n = 0; n < 100; ++n) {
        // For example settings.json.4242-0; a name that exists moves on to the next n, up to 100
        // tries.
        const fs::path own = name.string() + "." + std::to_string(::getpid()) + "-" + std::to_string(n);
        if (linkAs(own)) {
            if (std::rename(own.c_str(), name.c_str()) == 0) return true;
            ::unlink(own.c_str());
            return false;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

}  // namespace plat
