/*
 * Locates the asset tree from the executable's own path, read from /proc, and settles for a
 * compiled-in directory when that link cannot be read or no candidate is a directory.
 */
#include "app/AssetDir.h"

#include <filesystem>

namespace mikiri {

namespace fs = std::filesystem;

std::string FindAssetDirFrom(const std::string& programDir) {
  if (!programDir.empty()) {
    const fs::path dir(programDir);
    for (const fs::path& candidate : {dir / "assets", dir / ".." / "share" / "mikiri" / "assets"}) {
      // With an error_code, a missing candidate is skipped instead of throwing.
      std::error_code ec;
      if (fs::is_directory(candidate, ec)) return candidate.lexically_normal().string();
    }
  }
  return MIKIRI_ASSET_DIR;
}

std::string FindAssetDir() {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  return FindAssetDirFrom(ec ? std::string() : program.parent_path().string());
}

}  // namespace mikiri
