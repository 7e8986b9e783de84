#pragma once

#include "support/TempDir.h"

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/SaveJson.h"
#include "platform/Audio.h"
#include "platform/Game.h"
#include "platform/Storage.h"
#include "platform/Ui.h"
#include "scenes/DataObject.h"
#include "title/Load.h"

namespace mikiri::test {

// Real files, with writes that can be made to fail like a full disk.
class FlakyStorage : public FileStorage {
 public:
  using FileStorage::FileStorage;
  bool failWrites = false;
  int writes = 0;
  std::string Replace(const std::string& path, const std::string& bytes) override {
    ++writes;
    if (failWrites) return "no space left on device";
    return FileStorage::Replace(path, bytes);
  }
};

// The title scene's part that the data layer needs: the main camera with its error sound,
// then the persistent object.
struct DataGame {
  TempDir dir;
  FlakyStorage storage{dir.str()};
  Log log;
  std::vector<std::string> errors;  // warnings and errors logged
  RecordingAudio audio;
  Services services{&storage, &log, &audio, nullptr, nullptr};
  Game game{7, services, "."};
  SceneObject* data = nullptr;
  SaveJson* save = nullptr;
  Load* curtain = nullptr;

  DataGame() {
    log.SetSink([this](LogLevel level, std::string_view line) {
      if (level != LogLevel::Info) errors.emplace_back(line);
    });
    game.RegisterScene("Title", [this](Game& g) {
      SceneObject& camera = g.CreateObject("Main Camera");
      camera.tag = "MainCamera";
      g.CreateObject("Incorrect", &camera).AddComponent<AudioSource>().clip = "Incorrect";
      data = &BuildDataObject(g);
    });
    game.RegisterScene("Other", [](Game&) {});
  }

  void Boot() {
    game.LoadSceneNow("Title");
    save = data->GetComponent<SaveJson>();
    curtain = data->GetComponent<Load>();
  }

  std::string MainPath() const { return dir.file("savedata.json"); }
  std::string SecondPath() const { return dir.file("savedataver1.json"); }

  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

  bool PromptShown() const { return data->Find("SaveBreakTxCanvas")->activeSelf(); }

  // A tap through the real input path, on the centre of a UI object.
  void Tap(const std::string& path) {
    SceneObject* o = data->Find(path);
    auto* rt = o->GetComponent<RectTransform>();
    const Vec2 at = rt->canvas()->CanvasToScreen(rt->rect().center());
    game.QueuePointer({0, PointerEvent::Type::Down, at});
    game.QueuePointer({0, PointerEvent::Type::Up, at});
    game.Step();
  }
};

}  // namespace mikiri::test
