#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Session.h"
#include "data/SaveData.h"
#include "data/SaveJson.h"
#include "map/BSkillDisp.h"
#include "map/MDisplay.h"
#include "platform/ScrollView.h"
#include "platform/Ui.h"
#include "support/TempDir.h"
#include "title/Load.h"

namespace mikiri::test {

// A real game booted through the title with a temporary data directory. Set the save in
// memory (slots(), levels(), tower()), then Open() the map as a returning player would.
struct MapGame {
  TempDir data;
  std::unique_ptr<Session> session;
  std::vector<std::string> errors;

  explicit MapGame(uint64_t seed = 7) {
    session = std::make_unique<Session>(SessionOptions{data.str(), seed});
    session->log().SetSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors.emplace_back(line);
    });
  }

  Game& game() { return session->game(); }
  SaveJson& save() { return *game().FindWithTag("data")->GetComponent<SaveJson>(); }
  std::vector<int32_t>& slots() { return save().SaveDataClass.SaveDataValue; }
  std::vector<int32_t>& levels() { return save().SaveDataClass.SaveSkillBuff; }
  std::vector<int32_t>& tower() { return save().SaveDataClassVer1.InfTower1; }
  MDisplay& map() { return *game().FindWithTag("MainCamera")->GetComponent<MDisplay>(); }
  bool curtainUp() {
    return game().FindWithTag("data")->GetComponent<Load>()->LoadCanvas->activeSelf();
  }

  void Open() {
    game().LoadSceneNow("Map");
    game().Step();
  }

  // An object by name, or by a path whose first part is looked for by name anywhere
  // ("SkillItem3/Text/SLvTx"); shown ones first.
  SceneObject* Object(const std::string& path, bool includeHidden = true) {
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    SceneObject* o = game().Find(first, false);
    if (!o && includeHidden) o = game().Find(first, true);
    if (o && slash != std::string::npos) o = o->Find(path.substr(slash + 1));
    return o;
  }
  bool Shown(const std::string& name) {
    SceneObject* o = Object(name, false);
    return o && o->activeInHierarchy();
  }
  std::string TextOf(const std::string& name) {
    SceneObject* o = Object(name);
    auto* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "(no text)";
  }
  BSkillDisp& List(const std::string& name) { return *Object(name)->GetComponent<BSkillDisp>(); }

  // The screen point of a shown UI object's centre.
  Vec2 At(const std::string& name) {
    SceneObject* o = Object(name, false);
    if (o && !o->activeInHierarchy()) o = nullptr;
    EXPECT_NE(o, nullptr) << name << " is not shown";
    if (!o) return {};
    auto* rt = o->GetComponent<RectTransform>();
    return rt->canvas()->CanvasToScreen(rt->rect().center());
  }
  void Down(Vec2 at, int pointer = 7) {
    game().DispatchPointer({pointer, PointerEvent::Type::Down, at});
  }
  void Move(Vec2 at, int pointer = 7) {
    game().DispatchPointer({pointer, PointerEvent::Type::Move, at});
  }
  void Up(Vec2 at, int pointer = 7) {
    game().DispatchPointer({pointer, PointerEvent::Type::Up, at});
  }
  // A tap through the real input path, on the centre of a shown object.
  void Tap(const std::string& name) {
    const Vec2 at = At(name);
    Down(at);
    Up(at);
  }
  // The screen point of a point of the 800 × 450 canvas.
  Vec2 Screen(Vec2 canvas) {
    return game().FindWithTag("Canvas")->GetComponent<Canvas>()->CanvasToScreen(canvas);
  }
  void TapAt(Vec2 canvas) {
    Down(Screen(canvas));
    Up(Screen(canvas));
  }
  // A finger held on an object for some steps, then lifted where it went down.
  void Hold(const std::string& name, int steps) {
    const Vec2 at = At(name);
    Down(at);
    game().Steps(steps);
    Up(at);
  }

  std::string ReadFile(const std::string& name) { return test::ReadFile(data.file(name)); }
  SaveData MainOnDisk() { return DecodeSaveData(ReadFile("savedata.json")).record; }
  SaveDataVer1 SecondOnDisk() { return DecodeSaveDataVer1(ReadFile("savedataver1.json")).record; }
};

}  // namespace mikiri::test
