#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace mikiri {

class Game;
class Log;
class SceneObject;

// A picture by resource path; the art lives at <asset dir>/<path>.svg. An empty path draws
// nothing.
struct Sprite {
  std::string path;
  std::string name;  // last part of the path
  explicit operator bool() const { return !path.empty(); }
  friend bool operator==(const Sprite&, const Sprite&) = default;
};

// Sprites and template objects by resource path. A template is a function registered
// under its path that builds an object tree; Game::Instantiate runs it.
class Resources {
 public:
  using Builder = std::function<void(SceneObject& root)>;

  explicit Resources(std::string assetDir, Log& log) : assetDir_(std::move(assetDir)), log_(log) {}

  void RegisterTemplate(std::string path, Builder builder);
  bool HasTemplate(std::string_view path) const;
  const Builder* FindTemplate(std::string_view path) const;

  Sprite LoadSprite(std::string_view path) const;
  // The named sprites of a sheet (a folder of the asset tree), sorted by name.
  std::vector<Sprite> LoadAll(std::string_view path) const;
  // File of a sprite on disk, or empty when it has no art (logged once per path).
  std::string SpriteFile(const Sprite& sprite) const;

  const std::string& assetDir() const { return assetDir_; }

 private:
  std::string assetDir_;
  Log& log_;
  std::map<std::string, Builder, std::less<>> templates_;
  mutable std::set<std::string, std::less<>> missingLogged_;
};

}  // namespace mikiri
