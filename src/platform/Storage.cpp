#include "platform/Storage.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace mikiri {

namespace fs = std::filesystem;

static std::string SysError(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

FileStorage::FileStorage(std::string dir) : dir_(std::move(dir)) {
  while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (ec)
    dirError_ = ec.message();
  else if (!fs::is_directory(dir_, ec))
    dirError_ = "not a directory";
}

bool FileStorage::Exists(const std::string& path) const {
  // Only a path that is really absent does not exist; one that cannot be looked at does.
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

ReadResult ReadRegularFile(const std::string& path, size_t maxBytes) {
  ReadResult r;
  const auto fail = [&r](std::string why) {
    r.status = ReadResult::Status::Error;
    r.error = std::move(why);
    return r;
  };
  // Without O_NONBLOCK, opening a named pipe would wait for a writer for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int openErrno = errno;
    if (openErrno == ENOENT) {
      struct stat link {};
      if (::lstat(path.c_str(), &link) == 0) return fail("a link to a missing file");
      if (errno == ENOENT) {
        r.status = ReadResult::Status::Missing;
        return r;
      }
      return fail(std::strerror(errno));
    }
    return fail(std::strerror(openErrno));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fail("a directory, not a file");
  if (!S_ISREG(st.st_mode)) return fail("not a regular file");
  if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > maxBytes)
    return fail(fmt::format("{} bytes, more than the {} a file here may hold",
                            static_cast<long long>(st.st_size), maxBytes));
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  char chunk[16384];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(SysError("read"));
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<size_t>(n) > maxBytes)
      return fail("the file grew beyond its bound while it was read");
    bytes.append(chunk, static_cast<size_t>(n));
  }
  r.status = ReadResult::Status::Ok;
  r.bytes = std::move(bytes);
  return r;
}

ReadResult FileStorage::Read(const std::string& path) const {
  return ReadRegularFile(path, kMaxReadBytes);
}

std::string FileStorage::Replace(const std::string& path, const std::string& bytes) {
  const std::string tmp = path + ".tmp";
  // Whatever is there (a file left by a crash, or a link) goes first: unlinking a link removes
  // the link, not what it points at. O_EXCL then creates a new file or fails; it never opens
  // an existing one or follows a link.
  if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) return SysError("remove " + tmp);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return SysError("create " + tmp);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::string e = SysError("write " + tmp);
      ::close(fd);
      ::unlink(tmp.c_str());
      return e;
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    const std::string e = SysError("flush " + tmp);
    ::close(fd);
    ::unlink(tmp.c_str());
    return e;
  }
  if (::close(fd) != 0) {
    const std::string e = SysError("close " + tmp);
    ::unlink(tmp.c_str());
    return e;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const std::string e = SysError("rename " + tmp);
    ::unlink(tmp.c_str());
    return e;
  }
  // Make the rename itself durable.
  const int dfd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return {};
}

DirLock::DirLock(const std::string& dir) : path_(dir + "/" + kFileName) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  // A read-only directory may still hold the lock file of an earlier run; a read-only
  // descriptor locks as well.
  if (fd_ < 0) fd_ = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = SysError("open " + path_);
    return;
  }
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) {
      state_ = State::Busy;
    } else {
      error_ = SysError("lock " + path_);
    }
    ::close(fd_);
    fd_ = -1;
    return;
  }
  state_ = State::Held;
}

DirLock::~DirLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace mikiri
