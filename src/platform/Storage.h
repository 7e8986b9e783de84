#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace mikiri {

struct ReadResult {
  enum class Status { Ok, Missing, Error };
  Status status = Status::Missing;
  std::string bytes;
  std::string error;  // why an existing file could not be read
};

// Reads a whole regular file of at most `maxBytes`. Only a file that is really absent is
// Missing; anything else that keeps it from being read (a link to nowhere, a loop of links, a
// directory, a pipe, a device, a file too large, an I/O or permission error) is an Error, so
// callers never take an existing file for a missing one. A pipe never blocks the read.
ReadResult ReadRegularFile(const std::string& path, size_t maxBytes);

// The private data directory. Whole-file reads and crash-safe replacement: a write goes to
// a temporary file beside the target, is flushed to disk and renamed over it, so a crash or a
// full disk never leaves a half-written file in place of a good one.
class Storage {
 public:
  virtual ~Storage() = default;
  virtual std::string Dir() const = 0;
  virtual bool Exists(const std::string& path) const = 0;
  virtual ReadResult Read(const std::string& path) const = 0;
  // Returns an empty string on success, else what went wrong.
  virtual std::string Replace(const std::string& path, const std::string& bytes) = 0;
};

class FileStorage : public Storage {
 public:
  // The saves are a few hundred bytes; a file beyond this is damage and is not read at all.
  static constexpr size_t kMaxReadBytes = size_t{4} << 20;

  // Creates the directory (and its parents) when missing.
  explicit FileStorage(std::string dir);
  std::string Dir() const override { return dir_; }
  bool Exists(const std::string& path) const override;
  ReadResult Read(const std::string& path) const override;
  // The temporary file beside the target is made afresh, never opened through a link: a link
  // planted there is removed, not written through.
  std::string Replace(const std::string& path, const std::string& bytes) override;
  // Empty when the directory is usable, else what is wrong with it.
  const std::string& DirError() const { return dirError_; }

 private:
  std::string dir_;
  std::string dirError_;
};

// An advisory lock on a data directory (a lock file in it), held while the object lives, so
// that two games never share one set of saves. The lock ends with the process, however it
// ends.
class DirLock {
 public:
  enum class State {
    Held,    // this process has the directory
    Busy,    // another process holds it
    Failed,  // the lock could not be taken (error() says why); nothing else holds it either
  };
  static constexpr const char* kFileName = "mikiri.lock";

  // Creates the directory when missing.
  explicit DirLock(const std::string& dir);
  ~DirLock();
  DirLock(const DirLock&) = delete;
  DirLock& operator=(const DirLock&) = delete;

  State state() const { return state_; }
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  State state_ = State::Failed;
  std::string path_;
  std::string error_;
};

}  // namespace mikiri
