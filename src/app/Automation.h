#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace mikiri {

class Game;
class SceneObject;

// The JSON-lines automation protocol: one command object in, one answer object out. Tests,
// benchmarks and the headless runner all drive the game through it.
class AutomationDriver {
 public:
  using Json = nlohmann::ordered_json;
  using Handler = std::function<Json(const Json& command)>;
  // Adds a section to the "state" answer (the battle adds "player", "enemy", ...).
  using StateSection = std::function<void(Game&, Json& state)>;

  explicit AutomationDriver(Game& game);

  // A command line longer than this is refused unread.
  static constexpr size_t kMaxLineBytes = 64 * 1024;
  // The most steps one command may run ("steps", "wait"; "autoplay" too): an hour of play.
  int64_t maxSteps = 60 * 60 * 60;

  // One line in, one line out (no trailing newline). Whatever the line holds, the answer is
  // a JSON object; a bad line gets {"ok":false,"error":...} and the game goes on.
  std::string HandleLine(std::string_view line);
  // Reads the next line of commands without its newline; false at the end of input. Of a
  // line too long it keeps only enough for HandleLine to refuse it, so a line without end
  // cannot fill memory.
  static bool ReadLine(std::istream& in, std::string& line);
  Json Handle(const Json& command);

  void AddCommand(std::string name, Handler handler) {
    commands_[std::move(name)] = std::move(handler);
  }
  void AddStateSection(StateSection section) { sections_.push_back(std::move(section)); }

  bool quitRequested() const { return quit_; }
  Game& game() { return game_; }

  static Json Error(std::string message);
  // Screen centre of an object: its UI rectangle, or its world position through the camera.
  static bool ScreenPoint(Game& game, const SceneObject& object, float& x, float& y);

 private:
  Json Steps(int64_t n);
  Json Touch(const Json& command, bool down, bool up);
  Json Drag(const Json& command);
  Json Find(const Json& command);
  Json State();
  SceneObject* Target(const Json& command, std::string& error);

  Game& game_;
  std::map<std::string, Handler> commands_;
  std::vector<StateSection> sections_;
  std::map<std::string, int> pointers_;  // press/release pairs by target
  bool quit_ = false;
};

}  // namespace mikiri
