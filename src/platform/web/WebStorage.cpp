/*
 * Notes successful replaces in one flag that asking clears; a failed replace leaves the flag as it
 * was.
 */
#include "platform/web/WebStorage.h"

namespace mikiri {

std::string WebStorage::Replace(const std::string& path, const std::string& bytes) {
  std::string error = files_.Replace(path, bytes);
  if (error.empty()) changed_ = true;
  return error;
}

bool WebStorage::TakeChanged() {
  const bool changed = changed_;
  changed_ = false;
  return changed;
}

}  // namespace mikiri
