#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ads/Ads.h"
#include "app/Session.h"
#include "battle/BOperation.h"
#include "battle/SpawnTable.h"
#include "data/PStatus.h"
#include "data/SaveData.h"
#include "data/SaveJson.h"
#include "platform/Camera.h"
#include "platform/Ui.h"
#include "scenes/BattleScene.h"
#include "support/TempDir.h"

namespace mikiri::test {

// An ad manager that records what the battle asks of it.
class FakeAds : public Ads {
 public:
  bool interstitialLoaded = false;
  int banners = 0, bannersDestroyed = 0, interstitialsShown = 0, videosPlayed = 0;
  void RequestBanner() override { ++banners; }
  void BannerDestroy() override { ++bannersDestroyed; }
  bool InterstitialShow() override {
    if (!interstitialLoaded) return false;
    ++interstitialsShown;
    return true;
  }
  void AdMoviePlay() override { ++videosPlayed; }
};

// A real game booted through the title, with the battle scene registered, a temporary data
// directory and an asset folder holding every enemy sprite sheet (so sprite names resolve).
struct BattleGame {
  TempDir data;
  TempDir assets;
  std::unique_ptr<Session> session;
  std::vector<std::string> errors;

  explicit BattleGame(uint64_t seed = 11) {
    for (const SpawnArea& area : SpawnAreas()) {
      for (const auto& [sheet, names] : {std::pair{area.ordinarySheet, area.ordinarySprites},
                                         std::pair{area.strongSheet, area.strongSprites}}) {
        std::filesystem::create_directories(assets.file(std::string(sheet)));
        for (std::string_view n : names)
          std::ofstream(assets.file(std::string(sheet) + "/" + std::string(n) + ".svg"))
              << "<svg/>";
      }
    }
    session = std::make_unique<Session>(SessionOptions{data.str(), seed, assets.str()});
    session->log().SetSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors.emplace_back(line);
    });
    game().RegisterScene("Battle", &BuildBattleScene);
  }

  Game& game() { return session->game(); }
  SaveJson& save() { return *game().FindWithTag("data")->GetComponent<SaveJson>(); }
  std::vector<int32_t>& slots() { return save().SaveDataClass.SaveDataValue; }
  std::vector<int32_t>& tower() { return save().SaveDataClassVer1.InfTower1; }
  // The highest difficulty unlocked on a campaign stage.
  int32_t& cap(int stage) { return slots().at(static_cast<size_t>(StageCapSlot(stage))); }
  BOperation& op() { return *game().FindWithTag("BattleOperation")->GetComponent<BOperation>(); }
  PStatus& status() { return *game().FindWithTag("Player")->GetComponent<PStatus>(); }

  FakeAds& AddAds() { return game().FindWithTag("data")->AddComponent<FakeAds>(); }

  // What the map does before a battle, then the switch.
  void Start(int stage, int difficulty = 1, int floor = -1) {
    slots()[kStageSelectorSlot] = stage;
    slots()[kDifficultySlot] = difficulty;
    tower()[kTowerFloorSlot] = floor;
    game().LoadSceneNow("Battle");
  }

  // What the enemy does when its death animation ends: leave the lookup, go, call the next.
  void RemoveMonster() {
    SceneObject* enemy = game().FindWithTag("Enemy");
    ASSERT_NE(enemy, nullptr);
    enemy->tag = "Null";
    game().Destroy(*enemy);
    op().MonsterAppear();
    game().Step();
  }

  SceneObject* Object(const std::string& name) { return game().Find(name, true); }
  bool Shown(const std::string& name) {
    SceneObject* o = Object(name);
    return o && o->activeInHierarchy();
  }
  std::string TextOf(const std::string& name) {
    SceneObject* o = Object(name);
    auto* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "";
  }

  // A tap through the real input path, on the centre of a shown UI object.
  void Tap(const std::string& name) {
    SceneObject* o = game().Find(name, false);
    ASSERT_NE(o, nullptr) << name << " is not shown";
    auto* rt = o->GetComponent<RectTransform>();
    const Vec2 at = rt->canvas()->CanvasToScreen(rt->rect().center());
    game().DispatchPointer({7, PointerEvent::Type::Down, at});
    game().DispatchPointer({7, PointerEvent::Type::Up, at});
  }

  std::string ReadFile(const std::string& name) { return test::ReadFile(data.file(name)); }
  SaveData MainOnDisk() { return DecodeSaveData(ReadFile("savedata.json")).record; }
  SaveDataVer1 SecondOnDisk() { return DecodeSaveDataVer1(ReadFile("savedataver1.json")).record; }
};

}  // namespace mikiri::test
