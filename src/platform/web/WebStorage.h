#pragma once

#include <string>

#include "platform/Storage.h"

namespace mikiri {

// The save directory of the browser build: the in-memory files that web/pre.js mounted over
// IndexedDB. Reads and crash-safe replaces are FileStorage's own; a successful replace marks
// the directory as changed, and the program writes it back to IndexedDB once after the frame
// (both files of a save land in one write-back).
class WebStorage : public Storage {
 public:
  explicit WebStorage(std::string dir) : files_(std::move(dir)) {}
  std::string Dir() const override { return files_.Dir(); }
  bool Exists(const std::string& path) const override { return files_.Exists(path); }
  ReadResult Read(const std::string& path) const override { return files_.Read(path); }
  std::string Replace(const std::string& path, const std::string& bytes) override;
  const std::string& DirError() const { return files_.DirError(); }

  // Whether anything was written since the last call.
  bool TakeChanged();

 private:
  FileStorage files_;
  bool changed_ = false;
};

}  // namespace mikiri
