/*
 * Turns one line of JSON into calls on the game and one line of JSON back. ReadLine takes a
 * bounded line from a stream, HandleLine parses it and catches what is thrown, and Handle picks a
 * built-in command or a registered handler. Commands that name an object share Target to look it
 * up and ScreenPoint to place it; touches and drags then enter the game as pointer events. Held
 * presses stay in pointers_ between commands, so a press must come before its release. Of the
 * built-in commands, steps, wait and drag advance game time.
 */
#include "app/Automation.h"

#include <cmath>
#include <istream>
#include <nlohmann/json.hpp>

#include "data/SaveJson.h"
#include "platform/Camera.h"
#include "platform/Game.h"
#include "platform/Ui.h"

namespace mikiri {

namespace {

// What an answer repeats of a command (a name, a path) is cut to this many bytes, and an
// error message to kMaxErrorBytes: a long line never comes back whole.
constexpr size_t kMaxEchoBytes = 48;
constexpr size_t kMaxErrorBytes = 240;

// At most `max` bytes of `text`, cut before a UTF-8 sequence rather than inside one, with
// "..." when something was left out.
std::string Cut(std::string_view text, size_t max) {
  if (text.size() <= max) return std::string(text);
  // text[end] is the first byte left out. If it is a continuation byte (10xxxxxx) the cut would
  // split a character, so it moves back to the lead byte: with max 48 and a three-byte character
  // at 47 to 49, the cut falls at 47. The dots come on top of max.
  size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end)) + "...";
}

}  // namespace

AutomationDriver::AutomationDriver(Game& game) : game_(game) {}

AutomationDriver::Json AutomationDriver::Error(std::string message) {
  return Json{{"ok", false}, {"error", Cut(message, kMaxErrorBytes)}};
}

std::string AutomationDriver::HandleLine(std::string_view line) {
  // Answers can echo bytes from the command that are not valid UTF-8, on which a strict dump would
  // throw; replace writes a substitute character instead. Indent -1 keeps the answer on one line.
  const auto dump = [](const Json& answer) {
    return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
  };
  if (line.size() > kMaxLineBytes)
    return dump(Error("line too long: " + std::to_string(line.size()) + " bytes, at most " +
                      std::to_string(kMaxLineBytes)));
  Json command;
  try {
    command = Json::parse(line);
  } catch (const std::exception& e) {
    // Syntax errors, and numbers beyond a double's range, which the library reports apart.
    return dump(Error(std::string("malformed JSON: ") + e.what()));
  }
  Json answer;
  // Handlers may read fields with the wrong JSON type and let the library throw. The answer is
  // then an error, but game steps already run are not undone.
  try {
    answer = Handle(command);
  } catch (const std::exception& e) {
    answer = Error(std::string("bad command: ") + e.what());
  }
  return dump(answer);
}

bool AutomationDriver::ReadLine(std::istream& in, std::string& line) {
  line.clear();
  std::streambuf* buf = in.rdbuf();
  bool any = false;
  for (;;) {
    // Reads the buffer directly, so end of input has to be turned into stream state by hand below.
    // A stream without a buffer counts as ended.
    const int c = buf ? buf->sbumpc() : std::char_traits<char>::eof();
    if (c == std::char_traits<char>::eof()) {
      // A last line without a newline is still returned; the stream fails on the call after it. An
      // empty line returns true with empty text.
      if (!any) in.setstate(std::ios::eofbit | std::ios::failbit);
      return any;
    }
    any = true;
    if (c == '\n') return true;
    // Keeps up to kMaxLineBytes + 1 bytes, 65537, which is just enough for HandleLine's size test
    // to fail. The rest is read and dropped up to the newline, so the next call starts on a fresh
    // command.
    if (line.size() <= kMaxLineBytes) line.push_back(static_cast<char>(c));
  }
}

AutomationDriver::Json AutomationDriver::Handle(const Json& command) {
  if (!command.is_object()) return Error("a command is a JSON object");
  auto cmd = command.find("cmd");
  if (cmd == command.end() || !cmd->is_string()) return Error("missing \"cmd\"");
  const std::string name = *cmd;
  if (name == "steps") {
    auto n = command.find("n");
    const std::string range = "\"n\" must be a whole number from 0 to " + std::to_string(maxSteps) +
                              " (an hour of play at most)";
    if (n == command.end() || !n->is_number_integer()) return Error(range);
    // A count beyond 64 bits reads as unsigned; it is out of range all the same.
    if (n->is_number_unsigned() && n->get<uint64_t>() > static_cast<uint64_t>(maxSteps))
      return Error(range);
    // Large unsigned counts are already refused, so this conversion cannot wrap; what remains to
    // catch is a negative count.
    const int64_t count = n->get<int64_t>();
    if (count < 0 || count > maxSteps) return Error(range);
    return Steps(count);
  }
  if (name == "wait") {
    auto s = command.find("seconds");
    const std::string range = "\"seconds\" must be a number from 0 to " +
                              std::to_string(maxSteps / 60) + " (an hour of play at most)";
    if (s == command.end() || !s->is_number()) return Error(range);
    const double seconds = s->get<double>();
    if (!std::isfinite(seconds) || seconds < 0 || seconds * 60 > static_cast<double>(maxSteps))
      return Error(range);
    // Rounds to the nearest step at 60 a second: 0.5 seconds is 30 steps, and 0.008 seconds (0.48
    // of a step) is none.
    return Steps(std::llround(seconds * 60));
  }
  if (name == "tap") return Touch(command, true, true);
  if (name == "press") return Touch(command, true, false);
  if (name == "release") return Touch(command, false, true);
  if (name == "drag") return Drag(command);
  if (name == "find") return Find(command);
  if (name == "state") return State();
  if (name == "quit") {
    // Just raises a flag; the loop that feeds commands has to look at quitRequested() and stop.
    quit_ = true;
    return Json{{"ok", true}};
  }
  // Looked up after the built-in names, so a handler registered as "tap" or "state" would not be
  // reached.
  if (auto it = commands_.find(name); it != commands_.end()) return it->second(command);
  return Error("unknown command \"" + Cut(name, kMaxEchoBytes) + "\"");
}

AutomationDriver::Json AutomationDriver::Steps(int64_t n) {
  for (int64_t i = 0; i < n; ++i) game_.Step();
  return Json{{"ok", true}, {"step", game_.time().step()}};
}

// An object with a RectTransform on a canvas is placed by its rectangle; anything else, a
// RectTransform without a canvas included, goes through the main camera. On false, x and y are
// left as they were.
bool AutomationDriver::ScreenPoint(Game& game, const SceneObject& object, float& x, float& y) {
  if (auto* rt = object.GetComponent<RectTransform>()) {
    if (Canvas* c = rt->canvas()) {
      const Vec2 p = c->CanvasToScreen(rt->rect().center());
      x = p.x;
      y = p.y;
      return true;
    }
  }
  if (Camera* cam = game.mainCamera()) {
    const Vec2 p = cam->WorldToScreenPoint(object.position());
    x = p.x;
    y = p.y;
    return true;
  }
  return false;
}

// A string "path" wins over "name", and both go through the same lookup. Null comes back with
// `error` filled in.
SceneObject* AutomationDriver::Target(const Json& command, std::string& error) {
  std::string key;
  if (auto p = command.find("path"); p != command.end() && p->is_string())
    key = *p;
  else if (auto n = command.find("name"); n != command.end() && n->is_string())
    key = *n;
  else {
    error = "give \"name\" or \"path\"";
    return nullptr;
  }
  // Hidden objects are accepted here, so that callers can tell "hidden" from "not found".
  SceneObject* o = game_.Find(key, true);
  if (!o) error = "not found: " + Cut(key, kMaxEchoBytes);
  return o;
}

AutomationDriver::Json AutomationDriver::Touch(const Json& command, bool down, bool up) {
  std::string error;
  SceneObject* o = Target(command, error);
  if (!o) return Error(error);
  // Prefer an active object of that name over a hidden one found first.
  if (!o->activeInHierarchy()) {
    if (SceneObject* shown = game_.Find(command.value("path", command.value("name", "")), false))
      o = shown;
  }
  if (!o->activeInHierarchy()) return Error("hidden: " + o->Path());
  Button* button = nullptr;
  // Climbs to the nearest button above, so a label or icon inside a button can be named as the
  // target.
  for (SceneObject* at = o; at && !button; at = at->parent()) button = at->GetComponent<Button>();
  if (!button) return Error("not a button: " + o->Path());
  float x = 0, y = 0;
  if (!ScreenPoint(game_, *o, x, y)) return Error("not on screen: " + o->Path());
  // Keyed by the full path, so a press by name and a release by path meet on the same entry.
  const std::string key = o->Path();
  if (down) {
    // The touch must land on the same button the target belongs to; with a panel's button on top
    // the command is refused. A plain release skips this test, so a finger can be lifted after
    // something has covered the button.
    Button* taker = game_.ButtonAt({x, y});
    if (taker != button) {
      return Error("covered: the touch at its centre goes to " +
                   (taker ? taker->object().Path() : std::string("nothing")));
    }
    auto [it, fresh] = pointers_.try_emplace(key, 100 + static_cast<int>(pointers_.size()));
    // A second press on a held target is refused, while a tap goes on with the held pointer's id
    // and ends the hold.
    if (!fresh && !up) return Error("already pressed: " + key);
    game_.DispatchPointer({it->second, PointerEvent::Type::Down, {x, y}});
  }
  if (up) {
    auto it = pointers_.find(key);
    if (it == pointers_.end()) return Error("not pressed: " + key);
    game_.DispatchPointer({it->second, PointerEvent::Type::Up, {x, y}});
    pointers_.erase(it);
  }
  return Json{{"ok", true}};
}

// A finger pressed, moved in even steps (one game step after each move, as a real finger's
// motion arrives over frames) and lifted: the pointer path a player's swipe takes.
AutomationDriver::Json AutomationDriver::Drag(const Json& command) {
  // Tested for finite after narrowing to float, because a number that fits a double may be too
  // large for a float.
  auto point = [](const Json& j, Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return std::isfinite(out.x) && std::isfinite(out.y);
  };
  Vec2 from, to;
  // Two forms: "from" present needs "to" as well and gives absolute points; without it the drag
  // starts at a named object and moves by "dx" and "dy", each 0 when left out.
  if (auto f = command.find("from"); f != command.end()) {
    auto t = command.find("to");
    if (!point(*f, from) || t == command.end() || !point(*t, to))
      return Error("\"from\" and \"to\" are screen points [x, y]");
  } else {
    std::string error;
    SceneObject* o = Target(command, error);
    if (!o) return Error(error);
    if (!o->activeInHierarchy()) return Error("hidden: " + o->Path());
    if (!ScreenPoint(game_, *o, from.x, from.y)) return Error("not on screen: " + o->Path());
    const Json dx = command.value("dx", Json(0)), dy = command.value("dy", Json(0));
    if (!dx.is_number() || !dy.is_number()) return Error("\"dx\" and \"dy\" are pixels");
    to = {from.x + dx.get<float>(), from.y + dy.get<float>()};
    if (!std::isfinite(to.x) || !std::isfinite(to.y)) return Error("\"dx\" and \"dy\" are pixels");
  }
  const Json stepsJson = command.value("steps", Json(10));
  // At least one, since the step count is a divisor below. An unsigned count too big for int64_t
  // turns negative and fails the same test.
  if (!stepsJson.is_number_integer() || stepsJson.get<int64_t>() < 1 ||
      stepsJson.get<int64_t>() > 600)
    return Error("\"steps\" must be an integer from 1 to 600");
  const int steps = static_cast<int>(stepsJson.get<int64_t>());
  // Below the ids from 100 up that Touch hands out, so a drag can run while a press is held.
  constexpr int kDragPointer = 99;
  game_.DispatchPointer({kDragPointer, PointerEvent::Type::Down, from});
  // Starts at 1, as Down already stands at the start point, and ends with t = 1 exactly on the
  // target. From x 0 to 100 in 4 steps the moves go to 25, 50, 75 and 100.
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    game_.DispatchPointer(
        {kDragPointer, PointerEvent::Type::Move, {Lerp(from.x, to.x, t), Lerp(from.y, to.y, t)}});
    game_.Step();
  }
  game_.DispatchPointer({kDragPointer, PointerEvent::Type::Up, to});
  return Json{{"ok", true}, {"from", {from.x, from.y}}, {"to", {to.x, to.y}}};
}

AutomationDriver::Json AutomationDriver::Find(const Json& command) {
  std::string error;
  SceneObject* o = Target(command, error);
  if (!o) return Error(error);
  // A hidden object is an answer here, not an error as in Touch: "active" tells it apart. The
  // fields below appear when the object has them.
  Json out{{"ok", true}, {"path", o->Path()}, {"active", o->activeInHierarchy()}};
  if (auto* t = o->GetComponent<Text>()) out["text"] = t->text;
  if (auto* img = o->GetComponent<Image>(); img && img->fillMethod != FillMethod::None)
    out["fill"] = img->fillAmount;
  float x = 0, y = 0;
  if (ScreenPoint(game_, *o, x, y)) out["screen"] = {x, y};
  return out;
}

AutomationDriver::Json AutomationDriver::State() {
  Json out{{"ok", true},
           {"scene", game_.sceneName()},
           {"timeScale", game_.time().timeScale()},
           {"step", game_.time().step()}};
  // "save" is left out when no object tagged "data" carries a SaveJson.
  if (SceneObject* data = game_.FindWithTag("data")) {
    if (auto* sj = data->GetComponent<SaveJson>()) {
      out["save"] = {{"SaveDataValue", sj->SaveDataClass.SaveDataValue},
                     {"SaveSkillBuff", sj->SaveDataClass.SaveSkillBuff},
                     {"Difficulty", sj->SaveDataClass.Difficulty},
                     {"InfTower1", sj->SaveDataClassVer1.InfTower1},
                     {"Ad", sj->SaveDataClassVer1.Ad},
                     {"SaveBreak", sj->SaveBreak},
                     {"SaveBreakVer1", sj->SaveBreakVer1}};
    }
  }
  // Sections run last, in the order they were added, on the same object, so one can overwrite a
  // field set before it.
  for (auto& section : sections_) section(game_, out);
  return out;
}

}  // namespace mikiri
