#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Game.h"
#include "platform/Log.h"
#include "platform/Ui.h"
#include "support/TempDir.h"

namespace mikiri::test {

// Test art: the left half red, the right half green, so flips and turns show.
inline constexpr const char* kHalvesSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
    R"(<rect x="0" y="0" width="50" height="100" fill="#ff0000"/>)"
    R"(<rect x="50" y="0" width="50" height="100" fill="#00ff00"/></svg>)";
inline constexpr const char* kWhiteSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)"
    R"(<rect x="0" y="0" width="10" height="10" fill="#ffffff"/></svg>)";
// Twice as wide as tall: kept in shape it leaves bands above and below.
inline constexpr const char* kWideSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">)"
    R"(<rect x="0" y="0" width="200" height="100" fill="#0000ff"/></svg>)";

// A game with an asset folder of its own and nothing in it but what a test makes.
struct SdlFixture {
  TempDir assets;
  Log log;
  std::vector<std::string> logLines;
  RecordingAudio audio;
  Services services{nullptr, &log, &audio, nullptr, nullptr};
  Game game{3, services, assets.str()};

  SdlFixture() {
    log.SetSink([this](LogLevel, std::string_view line) { logLines.emplace_back(line); });
    WriteArt("test/halves", kHalvesSvg);
    WriteArt("test/white", kWhiteSvg);
    WriteArt("test/wide", kWideSvg);
    game.RegisterScene("Empty", [](Game&) {});
    game.LoadSceneNow("Empty");
  }

  void WriteArt(const std::string& path, const std::string& svg) {
    const std::filesystem::path file = std::filesystem::path(assets.str()) / (path + ".svg");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << svg;
  }

  int LogCount(std::string_view part) const {
    int n = 0;
    for (auto& l : logLines)
      if (l.find(part) != std::string::npos) ++n;
    return n;
  }

  Camera& AddCamera(Color background) {
    SceneObject& o = game.CreateObject("Main Camera");
    o.tag = "MainCamera";
    auto& c = o.AddComponent<Camera>();
    c.background = background;
    return c;
  }

  SpriteRenderer& AddSprite(const std::string& name, const std::string& path, Vec3 at,
                            SceneObject* parent = nullptr) {
    SceneObject& o = game.CreateObject(name, parent);
    o.localPosition = at;
    auto& s = o.AddComponent<SpriteRenderer>();
    s.sprite = game.resources().LoadSprite(path);
    s.size = {2, 2};
    return s;
  }

  SceneObject& AddCanvas(const std::string& name, int sortingOrder = 0) {
    SceneObject& o = game.CreateObject(name);
    o.AddComponent<Canvas>().sortingOrder = sortingOrder;
    o.AddComponent<RectTransform>();
    return o;
  }

  // A UI object at an anchored position from its parent's centre, canvas units.
  SceneObject& AddUi(SceneObject& parent, const std::string& name, Vec2 at, Vec2 size) {
    SceneObject& o = parent.AddChild(name);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchoredPosition = at;
    rt.sizeDelta = size;
    return o;
  }
};

}  // namespace mikiri::test
