#pragma once

#include <optional>
#include <string>

namespace mikiri {

struct ReadResult {
  enum class Status { Ok, Missing, Error };
  Status status = Status::Missing;
  std::string bytes;
  std::string error;  // why an existing file could not be read
};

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
  // Creates the directory (and its parents) when missing.
  explicit FileStorage(std::string dir);
  std::string Dir() const override { return dir_; }
  bool Exists(const std::string& path) const override;
  ReadResult Read(const std::string& path) const override;
  std::string Replace(const std::string& path, const std::string& bytes) override;
  // Empty when the directory is usable, else what is wrong with it.
  const std::string& DirError() const { return dirError_; }

 private:
  std::string dir_;
  std::string dirError_;
};

}  // namespace mikiri
