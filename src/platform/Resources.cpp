/*
 * Finds template builders in a map and resolves sprite paths against the asset directory.
 * LoadSprite only splits the path and touches no file, while LoadAll and SpriteFile ask the disk.
 * Those two share one set of paths already warned about, so a missing sheet or picture is logged
 * once and not on each request.
 */
#include "platform/Resources.h"

#include <algorithm>
#include <filesystem>

#include "platform/Log.h"

namespace mikiri {

namespace fs = std::filesystem;

void Resources::RegisterTemplate(std::string path, Builder builder) {
  // Registering a path again replaces its builder. Pointers from FindTemplate survive other
  // registrations, since map nodes do not move.
  templates_[std::move(path)] = std::move(builder);
}

bool Resources::HasTemplate(std::string_view path) const {
  return FindTemplate(path) != nullptr;
}

const Resources::Builder* Resources::FindTemplate(std::string_view path) const {
  auto it = templates_.find(path);
  return it == templates_.end() ? nullptr : &it->second;
}

Sprite Resources::LoadSprite(std::string_view path) const {
  if (path.empty()) return {};
  const size_t slash = path.rfind('/');
  return {std::string(path),
          std::string(slash == std::string_view::npos ? path : path.substr(slash + 1))};
}

std::vector<Sprite> Resources::LoadAll(std::string_view path) const {
  std::vector<Sprite> out;
  std::error_code ec;
  const fs::path dir = fs::path(assetDir_) / std::string(path);
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    if (it->path().extension() != ".svg") continue;
    const std::string name = it->path().stem().string();
    out.push_back({std::string(path) + "/" + name, name});
  }
  if (ec && !missingLogged_.count(path)) {
    missingLogged_.emplace(path);
    log_.Warn("no sprite sheet at {}", path);
  }
  // Directory order is unspecified, so sort. The comparison is by character: "a10" comes before
  // "a2".
  std::sort(out.begin(), out.end(),
            [](const Sprite& a, const Sprite& b) { return a.name < b.name; });
  return out;
}

std::string Resources::SpriteFile(const Sprite& sprite) const {
  if (!sprite) return {};
  const std::string file = assetDir_ + "/" + sprite.path + ".svg";
  std::error_code ec;
  if (fs::is_regular_file(file, ec)) return file;
  if (!missingLogged_.count(sprite.path)) {
    missingLogged_.insert(sprite.path);
    log_.Warn("no art for sprite {}", sprite.path);
  }
  return {};
}

}  // namespace mikiri
