#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "app/Session.h"
#include "app/Settings.h"
#include "data/SaveData.h"
#include "data/SaveJson.h"
#include "data/SaveSlots.h"
#include "map/MDisplay.h"
#include "platform/LocalAds.h"
#include "platform/Ui.h"
#include "support/TempDir.h"

namespace mikiri::test {

// The whole game with the local ads service, booted through the title on a temporary data
// directory: the map, the battle and the adverts' own screens, all reached by real taps.
// Loads are quick (half a second) and videos short (three seconds) unless a test says
// otherwise.
struct AdsGame {
  TempDir data;
  Settings settings = DefaultSettings();
  uint64_t seed;
  std::unique_ptr<Session> session;
  std::vector<std::string> lines;   // every log line
  std::vector<std::string> errors;  // the errors among them

  explicit AdsGame(uint64_t seed = 5, double fillRate = 1) : seed(seed) {
    settings.adsLoadSeconds = 0.5;
    settings.adsVideoSeconds = 3;
    settings.adsFillRate = fillRate;
  }

  // A new run on the same data directory (the program started again).
  void Boot() {
    session.reset();
    SessionOptions o{data.str(), seed};
    o.settings = settings;
    o.ads = true;
    session = std::make_unique<Session>(o);
    session->log().SetSink([this](LogLevel level, std::string_view line) {
      lines.emplace_back(line);
      if (level == LogLevel::Error) errors.emplace_back(line);
    });
  }

  Game& game() { return session->game(); }
  LocalAds& service() { return *session->ads(); }
  LocalAds::Status status() { return service().status(); }
  AdManager& ads() { return *game().FindWithTag("data")->GetComponent<AdManager>(); }
  SaveJson& save() { return *game().FindWithTag("data")->GetComponent<SaveJson>(); }
  std::vector<int32_t>& slots() { return save().SaveDataClass.SaveDataValue; }
  MDisplay& map() { return *game().FindWithTag("MainCamera")->GetComponent<MDisplay>(); }

  void Wait(double seconds) { game().Steps(static_cast<int>(seconds * 60 + 0.5)); }
  void OpenMap() {
    game().LoadSceneNow("Map");
    game().Step();
  }

  // An object by name, or by a path whose first part is looked for by name anywhere
  // ("BeforeBattleMoviePanel/ExpBoostButton"); shown ones first.
  SceneObject* Object(const std::string& path, bool includeHidden = true) {
    const size_t slash = path.find('/');
    SceneObject* o = game().Find(path.substr(0, slash), false);
    if (!o && includeHidden) o = game().Find(path.substr(0, slash), true);
    if (o && slash != std::string::npos) o = o->Find(path.substr(slash + 1));
    return o;
  }
  bool Shown(const std::string& path) {
    SceneObject* o = Object(path, false);
    return o && o->activeInHierarchy();
  }
  std::string TextOf(const std::string& path) {
    SceneObject* o = Object(path);
    auto* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "(no text)";
  }
  // A tap through the real input path on the centre of a shown object: whatever lies on top
  // there takes it, as under a finger.
  void Tap(const std::string& path) {
    SceneObject* o = Object(path, false);
    ASSERT_TRUE(o && o->activeInHierarchy()) << path << " is not shown";
    auto* rt = o->GetComponent<RectTransform>();
    const Vec2 at = rt->canvas()->CanvasToScreen(rt->rect().center());
    game().DispatchPointer({7, PointerEvent::Type::Down, at});
    game().DispatchPointer({7, PointerEvent::Type::Up, at});
  }
  // Whether a tap at the object's centre would reach it (nothing covers it).
  bool Reachable(const std::string& path) {
    SceneObject* o = Object(path, false);
    if (!o || !o->activeInHierarchy()) return false;
    auto* rt = o->GetComponent<RectTransform>();
    Button* b = game().ButtonAt(rt->canvas()->CanvasToScreen(rt->rect().center()));
    return b && &b->object() == o;
  }

  // A video watched to its end and closed by its button; or closed after `seconds`.
  void WatchVideo() {
    ASSERT_TRUE(status().videoShown) << "no video is playing";
    Wait(settings.adsVideoSeconds + 0.1);
    Tap("AdVideoCloseButton");
    game().Step();  // the close reaches the game between steps
  }
  void CloseVideoAfter(double seconds) {
    ASSERT_TRUE(status().videoShown) << "no video is playing";
    Wait(seconds);
    Tap("AdVideoCloseButton");
    game().Step();
  }

  std::string ReadFile(const std::string& name) { return test::ReadFile(data.file(name)); }
  SaveDataVer1 SecondOnDisk() { return DecodeSaveDataVer1(ReadFile("savedataver1.json")).record; }
  SaveData MainOnDisk() { return DecodeSaveData(ReadFile("savedata.json")).record; }
  void WriteSecond(const SaveDataVer1& record) {
    std::ofstream(data.file("savedataver1.json"), std::ios::binary) << EncodeSaveDataVer1(record);
  }
  bool Logged(const std::string& line) {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }
};

}  // namespace mikiri::test
