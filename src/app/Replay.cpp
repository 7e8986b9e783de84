/*
 * Records a play as lines of JSON and plays it back. The first line is a header with the version,
 * seed, start, time scale, boosts and both save records; after it come the inputs, each with its
 * step, and an end line. ReplayRecorder writes these as the game's input tap, ParseReplay checks
 * and reads them, and ReplayPlayer hands the inputs back before the same steps. Both count steps
 * from their own construction, so they must be created at the same point of a play. A digest of
 * the final state lets two runs be compared.
 */
#include "app/Replay.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "app/Automation.h"
#include "app/BattleState.h"
#include "data/SaveJson.h"
#include "platform/Storage.h"
#include "platform/Ui.h"

namespace mikiri {

namespace {

using Json = nlohmann::ordered_json;
using Kind = InputEvent::Kind;

// The canvas every replay point is measured on.
constexpr float kCanvasWidth = 800;

// What a replay writes in place of a file that could not be read at its start: bytes that
// no reader takes, so the game meets a damaged save again.
constexpr const char* kDamagedSave = "damaged at the start of the recording\n";
// Left in a directory whose saves a replay wrote, so that it may write them again.
constexpr const char* kReplayMark = "mikiri-replay";

const char* TypeName(PointerEvent::Type t) {
  switch (t) {
    case PointerEvent::Type::Down:
      return "down";
    case PointerEvent::Type::Move:
      return "move";
    case PointerEvent::Type::Up:
      return "up";
  }
  return "down";
}

// A coordinate as JSON: the shortest text that reads back as the same float.
std::string Num(float v) {
  // JSON has no way to write NaN or infinity, and a line holding one could not be parsed again, so
  // both become 0.
  return std::isfinite(v) ? fmt::format("{}", v) : std::string("0");
}

// Gives the text with its quotes and escapes. Bytes that are not valid UTF-8 are replaced, because
// the default handling in dump would throw in the middle of recording.
std::string Quoted(std::string_view s) {
  return Json(std::string(s)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

SaveJson* SaveStore(const Game& game) {
  SceneObject* data = game.FindWithTag("data");
  return data ? data->GetComponent<SaveJson>() : nullptr;
}

// ---- reading ----

// The fields of one line, each read with the message that names what it must be.
class Fields {
 public:
  explicit Fields(const Json& j) : j_(j) {}
  bool Has(const char* key) const { return j_.contains(key); }

  // The JSON library keeps signed and unsigned integers apart, so a non-negative signed value is
  // accepted by the second test. A number written with a fraction, such as 3.0, is a float and is
  // refused.
  std::optional<uint64_t> Unsigned(const char* key, uint64_t most, std::string& error) const {
    auto it = j_.find(key);
    if (it != j_.end() && it->is_number_unsigned() && it->get<uint64_t>() <= most)
      return it->get<uint64_t>();
    if (it != j_.end() && it->is_number_integer() && !it->is_number_unsigned() &&
        it->get<int64_t>() >= 0 && static_cast<uint64_t>(it->get<int64_t>()) <= most)
      return static_cast<uint64_t>(it->get<int64_t>());
    error = fmt::format("\"{}\" must be a whole number from 0 to {}", key, most);
    return std::nullopt;
  }
  std::optional<int64_t> Integer(const char* key, int64_t least, int64_t most,
                                 std::string& error) const {
    auto it = j_.find(key);
    if (it != j_.end() && it->is_number_integer()) {
      // A value above the limit takes this empty branch and falls through to the error. Converting
      // it first could wrap: 18446744073709551615 would become -1, which as a battle number is the
      // tower. The cast needs a limit that is not negative.
      if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(most)) {
      } else if (const int64_t v = it->get<int64_t>(); v >= least && v <= most) {
        return v;
      }
    }
    error = fmt::format("\"{}\" must be a whole number from {} to {}", key, least, most);
    return std::nullopt;
  }
  std::optional<float> Number(const char* key, float bound, std::string& error) const {
    auto it = j_.find(key);
    if (it != j_.end() && it->is_number()) {
      const double v = it->get<double>();
      // The bound is tested on the double, before narrowing, so a value too large for a float
      // never reaches the cast.
      if (std::isfinite(v) && std::fabs(v) <= bound) return static_cast<float>(v);
    }
    error = fmt::format("\"{}\" must be a number from {} to {}", key, -bound, bound);
    return std::nullopt;
  }
  std::optional<bool> Bool(const char* key, std::string& error) const {
    auto it = j_.find(key);
    if (it != j_.end() && it->is_boolean()) return it->get<bool>();
    error = fmt::format("\"{}\" must be true or false", key);
    return std::nullopt;
  }
  // The length is counted in bytes, not characters, and an empty text is refused like a missing
  // one.
  std::optional<std::string> String(const char* key, size_t most, std::string& error) const {
    auto it = j_.find(key);
    if (it != j_.end() && it->is_string() && !it->get_ref<const std::string&>().empty() &&
        it->get_ref<const std::string&>().size() <= most)
      return it->get<std::string>();
    error = fmt::format("\"{}\" must be a text of 1 to {} bytes", key, most);
    return std::nullopt;
  }

 private:
  // Only a reference is kept, so the JSON object must outlive the Fields built on it.
  const Json& j_;
};

// Screen points and wheel turns are bounded well beyond any screen.
constexpr float kMostCoordinate = 1e6f;
constexpr size_t kMostName = 1024;

// The list must have exactly the expected number of entries. On failure the output may hold the
// entries read before the bad one, so callers give up on the whole header.
bool ReadSlots(const Json& j, const char* key, size_t count, std::vector<int32_t>& out,
               std::string& error) {
  auto it = j.find(key);
  bool ok = it != j.end() && it->is_array() && it->size() == count;
  if (ok) {
    out.clear();
    for (const Json& v : *it) {
      // The unsigned test comes first because a value beyond the signed 64-bit range would wrap in
      // get<int64_t> and could then pass the other two tests.
      if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<uint64_t>() > INT32_MAX) ||
          v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX) {
        ok = false;
        break;
      }
      out.push_back(static_cast<int32_t>(v.get<int64_t>()));
    }
  }
  if (!ok) error = fmt::format("\"{}\" must be a list of {} whole numbers of 32 bits", key, count);
  return ok;
}

// Stops at the first problem and returns its message, leaving the header partly filled. The format
// is compared before the version, so a file of another layout is reported as such whichever
// version wrote it.
std::string ReadHeader(const Json& j, ReplayHeader& h) {
  if (!j.contains("mikiri") || !j.contains("replay"))
    return "not a mikiri replay (its first line is not a replay's header)";
  const Fields f(j);
  std::string error;
  auto version = f.String("mikiri", 64, error);
  if (!version) return error;
  auto format = f.Integer("replay", 0, INT32_MAX, error);
  if (!format) return error;
  if (*format != kReplayFormat)
    return fmt::format("a replay of format {}; this game reads format {}", *format, kReplayFormat);
  if (*version != MIKIRI_VERSION)
    return fmt::format(
        "recorded by mikiri {}; this is mikiri {}, whose battles may go otherwise, so it is "
        "not played (play it with mikiri {})",
        *version, MIKIRI_VERSION, *version);
  h.version = *version;
  auto seed = f.Unsigned("seed", UINT64_MAX, error);
  if (!seed) return error;
  h.seed = *seed;

  auto start = j.find("start");
  if (start == j.end() || !start->is_object())
    return "\"start\" must be {\"scene\":\"Title\"}, {\"scene\":\"Map\"} or "
           "{\"battle\":...,\"difficulty\":...}";
  const Fields s(*start);
  if (s.Has("battle")) {
    // Each read runs only if the one before it succeeded, so the error text stays that of the
    // first failure and testing the last value covers all three. The reads below that are chained
    // in this way follow the same rule.
    auto stage = s.Integer("battle", -2, 65, error);
    auto difficulty = stage ? s.Integer("difficulty", 1, 4, error) : std::nullopt;
    auto floor = difficulty ? s.Integer("floor", 0, INT32_MAX, error) : std::nullopt;
    if (!floor) return "start: " + error;
    h.start = {true, "Battle", static_cast<int>(*stage), static_cast<int>(*difficulty),
               static_cast<int>(*floor)};
    // The ranges above are only outer limits. A battle of 10 lies between -2 and 65, for example,
    // but is refused here because its last digit is 0.
    if (std::string why = CheckBattleChoice(h.start.stage, h.start.difficulty, h.start.floor);
        !why.empty())
      return "start: " + why;
  } else if (const std::string scene = start->value("scene", "");
             scene == "Title" || scene == "Map") {
    h.start = {};
    h.start.scene = scene;
  } else {
    return "\"start\" must be {\"scene\":\"Title\"}, {\"scene\":\"Map\"} or "
           "{\"battle\":...,\"difficulty\":...}";
  }

  auto scale = f.Number("timeScale", 100, error);
  // Number accepts the same range on both sides of zero, so negative scales have to be turned away
  // separately.
  if (!scale || *scale < 0) return "\"timeScale\" must be a number from 0 to 100";
  h.timeScale = *scale;
  auto boosts = j.find("boosts");
  if (boosts == j.end() || !boosts->is_object())
    return "\"boosts\" must be {\"exp\":..,\"gold\":..}";
  const Fields b(*boosts);
  auto exp = b.Integer("exp", 1, 10, error);
  auto gold = exp ? b.Integer("gold", 1, 10, error) : std::nullopt;
  if (!gold) return "boosts: " + error;
  h.movieExpUp = static_cast<int32_t>(*exp);
  h.movieGoldUp = static_cast<int32_t>(*gold);

  auto save = j.find("save");
  if (save == j.end() || !save->is_object()) return "\"save\" must be the main save record";
  if (!ReadSlots(*save, "SaveDataValue", kSaveDataValueSlots, h.save.SaveDataValue, error) ||
      !ReadSlots(*save, "SaveSkillBuff", kSaveSkillBuffSlots, h.save.SaveSkillBuff, error))
    return "save: " + error;
  const Fields sv(*save);
  auto difficulty = sv.Integer("Difficulty", INT32_MIN, INT32_MAX, error);
  auto damaged = difficulty ? sv.Bool("damaged", error) : std::nullopt;
  if (!damaged) return "save: " + error;
  h.save.Difficulty = static_cast<int32_t>(*difficulty);
  h.saveDamaged = *damaged;

  auto second = j.find("saveVer1");
  if (second == j.end() || !second->is_object())
    return "\"saveVer1\" must be the second save record";
  if (!ReadSlots(*second, "InfTower1", kInfTowerSlots, h.saveVer1.InfTower1, error))
    return "saveVer1: " + error;
  const Fields s1(*second);
  auto ad = s1.Integer("Ad", INT32_MIN, INT32_MAX, error);
  auto damaged1 = ad ? s1.Bool("damaged", error) : std::nullopt;
  if (!damaged1) return "saveVer1: " + error;
  h.saveVer1.Ad = static_cast<int32_t>(*ad);
  h.saveVer1Damaged = *damaged1;
  return {};
}

// The order of the key tests matters. A press line also carries "pointer", so "press" must be
// tried before it; otherwise each recorded press would be read as a pointer event and refused for
// its missing type.
std::string ReadEvent(const Json& j, uint64_t step, ReplayEvent& e) {
  const Fields f(j);
  std::string error;
  e = {};
  e.step = step;
  if (f.Has("press")) {
    e.kind = Kind::Press;
    auto button = f.String("press", kMostName, error);
    auto pointer = button ? f.Integer("pointer", INT32_MIN, INT32_MAX, error) : std::nullopt;
    if (!pointer) return error;
    e.button = *button;
    e.pointer = static_cast<int>(*pointer);
  } else if (f.Has("release")) {
    e.kind = Kind::Release;
    auto pointer = f.Integer("release", INT32_MIN, INT32_MAX, error);
    if (!pointer) return error;
    e.pointer = static_cast<int>(*pointer);
  } else if (f.Has("key")) {
    e.kind = Kind::Key;
    auto key = f.String("key", 64, error);
    auto down = key ? f.Bool("down", error) : std::nullopt;
    if (!down) return error;
    e.key = *key;
    e.down = *down;
  } else if (f.Has("pause")) {
    e.kind = Kind::Pause;
    auto paused = f.Bool("pause", error);
    if (!paused) return error;
    // The down field doubles as the paused state. OnInput writes it and Hand passes it on under
    // the same meaning.
    e.down = *paused;
  } else if (f.Has("wheel")) {
    e.kind = Kind::Wheel;
    auto wheel = j.find("wheel");
    if (!wheel->is_array() || wheel->size() != 2 || !(*wheel)[0].is_number() ||
        !(*wheel)[1].is_number())
      return "\"wheel\" must be [x, y], the notches turned";
    const double nx = (*wheel)[0].get<double>(), ny = (*wheel)[1].get<double>();
    if (!std::isfinite(nx) || !std::isfinite(ny) || std::fabs(nx) > 1e4 || std::fabs(ny) > 1e4)
      return "\"wheel\" must be [x, y], each from -10000 to 10000";
    e.notches = {static_cast<float>(nx), static_cast<float>(ny)};
    auto x = f.Number("x", kMostCoordinate, error);
    auto y = x ? f.Number("y", kMostCoordinate, error) : std::nullopt;
    if (!y) return error;
    e.at = {*x, *y};
  } else if (f.Has("pointer")) {
    e.kind = Kind::Pointer;
    auto pointer = f.Integer("pointer", INT32_MIN, INT32_MAX, error);
    if (!pointer) return error;
    e.pointer = static_cast<int>(*pointer);
    const std::string type = j.value("type", "");
    if (type == "down")
      e.type = PointerEvent::Type::Down;
    else if (type == "move")
      e.type = PointerEvent::Type::Move;
    else if (type == "up")
      e.type = PointerEvent::Type::Up;
    else
      return "\"type\" must be \"down\", \"move\" or \"up\"";
    auto x = f.Number("x", kMostCoordinate, error);
    auto y = x ? f.Number("y", kMostCoordinate, error) : std::nullopt;
    if (!y) return error;
    e.at = {*x, *y};
  } else {
    return "an input of no known kind (pointer, press, release, key, wheel or pause)";
  }
  return {};
}

// ---- crash lines ----

std::atomic<ReplayRecorder*> gCrashRecorder{nullptr};

const char* SignalName(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "SIGSEGV (invalid memory access)";
    case SIGBUS:
      return "SIGBUS (bus error)";
    case SIGABRT:
      return "SIGABRT (abort)";
    case SIGILL:
      return "SIGILL (illegal instruction)";
    case SIGFPE:
      return "SIGFPE (arithmetic error)";
    default:
      return "a fatal signal";
  }
}

// Appends to a buffer without anything a signal handler may not call.
size_t Append(char* buf, size_t at, size_t size, const char* text) {
  while (*text && at + 1 < size) buf[at++] = *text++;
  return at;
}
// Digits come out lowest first and are then copied backwards: 305 gives 5, 0, 3 and is written as
// "305". The do loop makes zero print as "0", and 24 places are enough for the 20 digits of the
// largest 64-bit value.
size_t AppendNumber(char* buf, size_t at, size_t size, uint64_t n) {
  char digits[24];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n);
  while (count && at + 1 < size) buf[at++] = digits[--count];
  return at;
}

// Goes on after a partial write or an interrupted call. On another error it gives up silently,
// since a crash handler has nobody to report to.
void WriteAll(int fd, const char* data, size_t size) noexcept {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<size_t>(n);
  }
}

extern "C" void OnFatalSignal(int signal) {
  // Taking the pointer out in one atomic step means the crash line is tried once. If writing it
  // crashes too, or a second thread crashes at the same time, the next entry finds null and goes
  // straight to raise.
  if (ReplayRecorder* r = gCrashRecorder.exchange(nullptr)) r->WriteCrashLine(signal);
  // The handler was reset on entry: the signal now ends the process as it would have.
  ::raise(signal);
}

// A replay file written line by line with write(2): each line leaves the process whole, so
// a crash loses nothing written before it.
class FileReplaySink : public ReplaySink {
 public:
  // Takes ownership of the descriptor, which the destructor closes.
  explicit FileReplaySink(int fd) : fd_(fd) {}
  ~FileReplaySink() override { ::close(fd_); }
  void Write(std::string_view line) override {
    // After the first failure later lines are dropped, so the file ends at the failure and does
    // not go on past a gap. The error stays readable through error().
    if (!error_.empty()) return;
    const char* data = line.data();
    size_t size = line.size();
    while (size > 0) {
      const ssize_t n = ::write(fd_, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = n < 0 ? std::strerror(errno) : "nothing written";
        return;
      }
      data += n;
      size -= static_cast<size_t>(n);
    }
  }
  void WriteOnCrash(const char* line, size_t size) noexcept override { WriteAll(fd_, line, size); }
  bool marks() const override { return true; }
  const std::string& error() const override { return error_; }

 private:
  int fd_;
  std::string error_;
};

}  // namespace

// ---- reading ----

ReplayRead ParseReplay(std::string_view text) {
  ReplayRead out;
  Replay& r = out.replay;
  // What was read before the failure is still in the result, so a caller has to look at the error
  // before using the replay.
  const auto fail = [&](size_t line, const std::string& why) {
    out.error = fmt::format("line {}: {}", line, why);
    return out;
  };
  if (text.empty()) return fail(1, "the file is empty: not a mikiri replay");
  size_t pos = 0, lineNo = 0;
  bool header = false, ended = false;
  uint64_t last = 0;     // the step of the last line
  uint64_t reached = 0;  // the last step an event or a mark speaks of
  while (pos < text.size()) {
    ++lineNo;
    const size_t newline = text.find('\n', pos);
    // Each line, the last included, must end in a newline. This catches a line cut in the middle
    // even where the remaining text happens to be valid JSON.
    if (newline == std::string_view::npos)
      return fail(lineNo, "cut short: the line has no end (the file was truncated)");
    std::string_view line = text.substr(pos, newline - pos);
    pos = newline + 1;
    if (line.size() > kMaxReplayLineBytes)
      return fail(lineNo, fmt::format("longer than {} bytes", kMaxReplayLineBytes));
    if (ended) return fail(lineNo, "a line after the end line");
    Json j;
    try {
      j = Json::parse(line);
    } catch (const std::exception&) {
      return fail(lineNo, header ? "not JSON" : "not a mikiri replay (its first line is not JSON)");
    }
    if (!j.is_object()) return fail(lineNo, "a line is a JSON object");
    if (!header) {
      if (std::string why = ReadHeader(j, r.header); !why.empty()) return fail(lineNo, why);
      header = true;
      continue;
    }
    const Fields f(j);
    std::string error;
    // Decides what the line is. When more than one of the keys is present, "step" wins over "at",
    // and "at" over "end".
    const char* key = f.Has("step") ? "step" : f.Has("at") ? "at" : f.Has("end") ? "end" : nullptr;
    if (!key)
      return fail(lineNo, "neither an input (\"step\"), a mark (\"at\") nor the end (\"end\")");
    auto step = f.Unsigned(key, kMaxReplaySteps, error);
    if (!step) return fail(lineNo, error);
    // Equal steps are allowed, because several inputs can come before the same step. They are
    // handed over in file order.
    if (*step < last)
      return fail(lineNo, fmt::format("out of order: step {} after step {}", *step, last));
    last = *step;
    if (std::string_view(key) == "end") {
      r.end = *step;
      r.complete = true;
      ended = true;
      // The crash and broke texts are optional notes: a missing one, or one that is not a string,
      // is passed over without an error.
      if (auto c = j.find("crash"); c != j.end() && c->is_string()) r.crash = c->get<std::string>();
      if (auto b = j.find("broke"); b != j.end() && b->is_string()) r.broke = b->get<std::string>();
      continue;
    }
    reached = *step;
    if (std::string_view(key) == "at") continue;
    ReplayEvent e;
    if (std::string why = ReadEvent(j, *step, e); !why.empty()) return fail(lineNo, why);
    r.events.push_back(std::move(e));
  }
  // Without an end line, as when the process was killed, the play runs as far as the file can
  // vouch for. With the last input at step 40 and a mark at 100, the end is 100 and complete is
  // not set.
  if (!ended) r.end = reached;
  return out;
}

// Reads at most kMaxReplayBytes and turns a failed read into the same kind of result as a failed
// parse, so callers have one error to check.
ReplayRead ReadReplayFile(const std::string& path) {
  ReadResult file = ReadRegularFile(path, kMaxReplayBytes);
  if (file.status != ReadResult::Status::Ok) {
    ReplayRead out;
    out.error = file.status == ReadResult::Status::Missing ? "no such file" : file.error;
    return out;
  }
  return ParseReplay(file.bytes);
}

// ---- the start ----

ReplayHeader CaptureReplayHeader(Game& game, uint64_t seed, const ReplayStart& start) {
  ReplayHeader h;
  h.version = MIKIRI_VERSION;
  h.seed = seed;
  h.start = start;
  h.timeScale = game.time().timeScale();
  // ReadSlots demands exact sizes, so the records are filled with zeros first. The header can then
  // be read back even when the scene has no save store.
  h.save = {std::vector<int32_t>(kSaveDataValueSlots, 0),
            std::vector<int32_t>(kSaveSkillBuffSlots, 0), 0};
  h.saveVer1 = {std::vector<int32_t>(kInfTowerSlots, 0), 0};
  if (SaveJson* save = SaveStore(game)) {
    h.save = save->SaveDataClass;
    h.saveVer1 = save->SaveDataClassVer1;
    // The records are kept to their sizes, as the files are read.
    h.save.SaveDataValue.resize(kSaveDataValueSlots, 0);
    h.save.SaveSkillBuff.resize(kSaveSkillBuffSlots, 0);
    h.saveVer1.InfTower1.resize(kInfTowerSlots, 0);
    // The flags travel with the records so that WriteReplaySaves can put an unreadable file where
    // the recording had one.
    h.saveDamaged = save->SaveBreak;
    h.saveVer1Damaged = save->SaveBreakVer1;
    h.movieExpUp = save->MovieExpUp;
    h.movieGoldUp = save->MovieGoldUp;
  }
  return h;
}

std::string CheckReplayStart(const ReplayStart& start) {
  if (start.battle) return CheckBattleChoice(start.stage, start.difficulty, start.floor);
  if (start.scene != "Title" && start.scene != "Map")
    return "a play starts in the title, the map or a battle, not in \"" + start.scene + "\"";
  return {};
}

std::string BeginPlay(Game& game, uint64_t seed, const ReplayStart& start) {
  if (std::string why = CheckReplayStart(start); !why.empty()) return why;
  // A title start loads nothing and does not use the seed, so the caller must already have the
  // game standing in the title with that seed in force.
  if (!start.battle && start.scene == "Title") return {};
  // Reseeding comes before the scene is loaded, so that random numbers drawn while it is built
  // also follow from the seed.
  game.Reseed(seed);
  if (!start.battle) {
    game.LoadSceneNow(start.scene);
    return {};
  }
  return StartBattle(game, start.stage, start.difficulty, start.floor);
}

// Needs a scene that holds the save store. The damage flags are not restored here; they have to
// come from the files that WriteReplaySaves put in place before the game read them.
std::string BeginReplay(Game& game, const ReplayHeader& header) {
  SaveJson* save = SaveStore(game);
  if (!save) return "the title scene has no save store";
  // The title read them from the files; what a damaged file leaves is what it left then.
  save->SaveDataClass = header.save;
  save->SaveDataClassVer1 = header.saveVer1;
  save->MovieExpUp = header.movieExpUp;
  save->MovieGoldUp = header.movieGoldUp;
  game.SetTimeScale(header.timeScale);
  // This comes last because the scene it loads works from the restored values, and because
  // StartBattle writes its stage, difficulty and floor into the records assigned above.
  return BeginPlay(game, header.seed, header.start);
}

std::string WriteReplaySaves(const std::string& dir, const ReplayHeader& header) {
  namespace fs = std::filesystem;
  FileStorage files(dir);
  if (!files.DirError().empty()) return fmt::format("{}: {}", dir, files.DirError());
  const std::string main = files.Dir() + "/savedata.json";
  const std::string second = files.Dir() + "/savedataver1.json";
  const std::string mark = files.Dir() + "/" + kReplayMark;
  std::error_code ec;
  // The status is taken of the link itself, so a symbolic link whose target is missing still
  // counts as a save that is present.
  const bool saves =
      fs::exists(fs::symlink_status(main, ec)) || fs::exists(fs::symlink_status(second, ec));
  if (saves && !fs::exists(fs::symlink_status(mark, ec)))
    return fmt::format(
        "{} holds the saves of a game; a replay plays only on a directory of its own (give an "
        "empty one, or no --data-dir for a temporary one)",
        dir);
  // The mark is written before either save. If a later write fails, the directory is still known
  // as a replay's own and the next attempt is not refused.
  if (std::string error = files.Replace(mark, "saves written by a replay\n"); !error.empty())
    return error;
  if (std::string error =
          files.Replace(main, header.saveDamaged ? kDamagedSave : EncodeSaveData(header.save));
      !error.empty())
    return error;
  return files.Replace(second,
                       header.saveVer1Damaged ? kDamagedSave : EncodeSaveDataVer1(header.saveVer1));
}

// ---- sinks ----

std::unique_ptr<ReplaySink> OpenReplayFile(const std::string& path, std::string& error) {
  // Without blocking, so a pipe in its place cannot hold the game; and never through a link.
  const int fd = ::open(path.c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) {
    error = fmt::format("cannot write {}: {}", path, std::strerror(errno));
    return nullptr;
  }
  struct stat st {};
  // The check is made on the open descriptor, not on the path, so it speaks of the very file that
  // will be written even if the path changes meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = fmt::format("cannot write {}: not a regular file", path);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::make_unique<FileReplaySink>(fd);
}

void MemoryReplaySink::Write(std::string_view line) {
  text_.append(line);
  // Appending can move the string's buffer, so its address and length are published again after
  // each line. The crash handler reads these two values and leaves the string object alone.
  published_ = text_.data();
  publishedSize_ = text_.size();
}

void MemoryReplaySink::WriteOnCrash(const char* line, size_t size) noexcept {
  // With no crash file named, the recording exists in memory alone and is lost in a crash.
  if (crashFile_.empty()) return;
  const int fd = ::open(crashFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  // The recording so far goes out first and the crash line after it, so the file reads like one
  // that was written line by line.
  if (const char* text = published_.load()) WriteAll(fd, text, publishedSize_.load());
  WriteAll(fd, line, size);
  ::close(fd);
}

// ---- recording ----

ReplayRecorder::ReplayRecorder(Game& game, const ReplayHeader& header,
                               std::unique_ptr<ReplaySink> sink)
    : game_(game), sink_(std::move(sink)), startStep_(game.time().step()) {
  // The keys and nesting must match what ReadHeader asks for; a field added on one side needs the
  // other. The ordered JSON type writes the keys in the order given here.
  Json h{{"mikiri", header.version},
         {"replay", kReplayFormat},
         {"seed", header.seed},
         {"start", header.start.battle ? Json{{"battle", header.start.stage},
                                              {"difficulty", header.start.difficulty},
                                              {"floor", header.start.floor}}
                                       : Json{{"scene", header.start.scene}}},
         {"timeScale", header.timeScale},
         {"boosts", {{"exp", header.movieExpUp}, {"gold", header.movieGoldUp}}},
         {"save",
          {{"SaveDataValue", header.save.SaveDataValue},
           {"SaveSkillBuff", header.save.SaveSkillBuff},
           {"Difficulty", header.save.Difficulty},
           {"damaged", header.saveDamaged}}},
         {"saveVer1",
          {{"InfTower1", header.saveVer1.InfTower1},
           {"Ad", header.saveVer1.Ad},
           {"damaged", header.saveVer1Damaged}}}};
  Line(h.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n");
  // The tap is set after the header is written, so no input can get in front of the first line.
  game_.SetInputTap(this);
}

// Ends the recording if nobody has, which also takes this object out of the game and the crash
// handler before its memory goes.
ReplayRecorder::~ReplayRecorder() {
  Stop();
}

uint64_t ReplayRecorder::steps() const {
  return game_.time().step() - startStep_;
}

void ReplayRecorder::Line(const std::string& line) {
  sink_->Write(line);
}

void ReplayRecorder::OnInput(uint64_t step, const InputEvent& e) {
  if (stopped_) return;
  // Steps are stored relative to the start: with a recorder made at step 120, an input at step 150
  // is written as 30.
  const uint64_t s = step - startStep_;
  std::string line;
  switch (e.kind) {
    case Kind::Pointer: {
      // Points are stored in canvas units, so the recording can be played in a window of another
      // size.
      const Vec2 at = ScreenToCanvasUnits(game_, e.pointer.screen);
      // Doubled braces are fmt's way to write a single one, so a line comes out as
      // {"step":30,"pointer":0,"type":"down","x":400,"y":225}.
      line = fmt::format(R"({{"step":{},"pointer":{},"type":"{}","x":{},"y":{}}})", s,
                         e.pointer.pointer, TypeName(e.pointer.type), Num(at.x), Num(at.y));
      break;
    }
    case Kind::Press:
      // A button is named by its path in the scene, since an address would mean nothing in another
      // run. FindReplayObject turns the path back into an object.
      line = fmt::format(R"({{"step":{},"press":{},"pointer":{}}})", s,
                         Quoted(e.button ? ReplayObjectPath(game_, e.button->object()) : ""), e.id);
      break;
    case Kind::Release:
      line = fmt::format(R"({{"step":{},"release":{}}})", s, e.id);
      break;
    case Kind::Key:
      line = fmt::format(R"({{"step":{},"key":{},"down":{}}})", s, Quoted(e.key), e.down);
      break;
    case Kind::Wheel: {
      const Vec2 at = ScreenToCanvasUnits(game_, e.screen);
      line = fmt::format(R"({{"step":{},"wheel":[{},{}],"x":{},"y":{}}})", s, Num(e.notches.x),
                         Num(e.notches.y), Num(at.x), Num(at.y));
      break;
    }
    case Kind::Pause:
      line = fmt::format(R"({{"step":{},"pause":{}}})", s, e.down);
      break;
  }
  line += '\n';
  Line(line);
  ++events_;
  // Input lines count as signs of life too, so OnStep adds a mark only after 60 steps without a
  // line.
  lastLine_ = s;
}

void ReplayRecorder::OnStep(uint64_t step) {
  if (stopped_) return;
  const uint64_t s = step - startStep_;
  // Kept in an atomic for WriteCrashLine, which then need not ask the game for its step from
  // inside a signal handler.
  underWay_ = s;
  // A file a crash may cut says once a second how far the game got.
  if (sink_->marks() && s >= lastLine_ + 60) {
    // After a line at step 130 the next mark is due at 190, unless an input is written in between.
    // ParseReplay uses marks to find the end of a file that lacks its end line.
    Line(fmt::format("{{\"at\":{}}}\n", s));
    lastLine_ = s;
  }
}

void ReplayRecorder::Stop(std::string_view broke) {
  if (stopped_) return;
  // Set first and tested above, so a second call, such as the destructor's after an explicit Stop,
  // writes no second end line. OnInput and OnStep also go quiet from here on.
  stopped_ = true;
  // Another tap may have been set since; it is left in place.
  if (game_.inputTap() == this) game_.SetInputTap(nullptr);
  ReplayRecorder* self = this;
  // Clears the crash recorder only if it is still this one. The copy in self is needed because a
  // failed exchange overwrites its first argument with the value it found.
  gCrashRecorder.compare_exchange_strong(self, nullptr);
  Line(broke.empty() ? fmt::format("{{\"end\":{}}}\n", steps())
                     : fmt::format("{{\"end\":{},\"broke\":{}}}\n", steps(), Quoted(broke)));
}

// There is one slot for the whole process: a later call replaces the recorder set before, and null
// turns crash lines off.
void ReplayRecorder::SaveOnCrash(ReplayRecorder* recorder) {
  gCrashRecorder = recorder;
}

void ReplayRecorder::WriteCrashLine(int signal) noexcept {
  // The step under way ran into the crash: the replay plays it.
  char line[160];
  // The line is put together in a buffer on the stack, because a signal handler must not allocate
  // memory, which rules out fmt and std::string here.
  size_t n = 0;
  n = Append(line, n, sizeof line, "{\"end\":");
  // The end is a count of steps, so the one under way needs one more: a crash in step 41 writes
  // 42, and BeforeStep then still lets step 41 run.
  n = AppendNumber(line, n, sizeof line, underWay_.load() + 1);
  n = Append(line, n, sizeof line, ",\"crash\":\"");
  n = Append(line, n, sizeof line, SignalName(signal));
  n = Append(line, n, sizeof line, "\"}\n");
  sink_->WriteOnCrash(line, n);
}

void InstallReplayCrashHandler() {
  struct sigaction sa {};
  sa.sa_handler = OnFatalSignal;
  // SA_RESETHAND restores the default action on entry, and SA_NODEFER keeps the signal unblocked
  // inside the handler. Together they let the raise in OnFatalSignal end the process at once.
  sa.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigemptyset(&sa.sa_mask);
  for (int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE}) ::sigaction(signal, &sa, nullptr);
}

// ---- playing ----

ReplayPlayer::ReplayPlayer(Game& game, const Replay& replay)
    : game_(game), replay_(replay), startStep_(game.time().step()) {}

// The number of steps run since the player was made, on the same scale as the steps in the file.
uint64_t ReplayPlayer::played() const {
  return game_.time().step() - startStep_;
}

// Must be called once before each step of the game: it hands over the inputs due by now and says
// whether that step is still part of the replay. Inputs recorded after the last step are handed
// over too, although false is returned.
bool ReplayPlayer::BeforeStep() {
  const uint64_t now = played();
  while (next_ < replay_.events.size() && replay_.events[next_].step <= now)
    Hand(replay_.events[next_++]);
  return now < replay_.end;
}

// For callers with no loop of their own. Calling BeforeStep first on each round keeps an input
// ahead of the step it was recorded for.
void ReplayPlayer::PlayToEnd() {
  while (BeforeStep()) game_.Step();
}

void ReplayPlayer::Hand(const ReplayEvent& e) {
  switch (e.kind) {
    case Kind::Pointer:
      game_.DispatchPointer({e.pointer, e.type, CanvasUnitsToScreen(game_, e.at)});
      break;
    case Kind::Press: {
      SceneObject* o = FindReplayObject(game_, e.button);
      Button* b = o ? o->GetComponent<Button>() : nullptr;
      // A press that finds no button, or one that refuses it, is counted and logged but does not
      // stop the replay. It is a sign that this run has parted from the recording.
      if (!b || !game_.PressButton(*b, e.pointer)) {
        ++missed_;
        game_.log().Warn("replay: step {}: {} takes no press", e.step, e.button);
      }
      break;
    }
    case Kind::Release:
      game_.ReleaseButton(e.pointer);
      break;
    case Kind::Key:
      game_.QueueKey(e.key, e.down);
      break;
    case Kind::Wheel:
      game_.DispatchWheel(CanvasUnitsToScreen(game_, e.at), e.notches);
      break;
    case Kind::Pause:
      game_.NotifyPause(e.down);
      break;
  }
}

// ---- paths ----

namespace {
// The index of `object` among the objects of its name in `list`.
template <class List>
size_t IndexByName(const List& list, const SceneObject& object) {
  // Counts the namesakes that stand before the object. If the object is not in the list, the
  // result is the number of all its namesakes there.
  size_t k = 0;
  for (auto& o : list) {
    if (o.get() == &object) return k;
    if (o->name == object.name) ++k;
  }
  return k;
}
}  // namespace

// Joins the names from the root down with slashes and adds #k where k namesakes stand before the
// object among its siblings. A button under the second root named Panel becomes "Panel#1/Button";
// an index of 0 is left out.
std::string ReplayObjectPath(const Game& game, const SceneObject& object) {
  std::vector<const SceneObject*> chain;
  for (const SceneObject* o = &object; o; o = o->parent()) chain.push_back(o);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const SceneObject* o = *it;
    size_t k = 0;
    if (const SceneObject* parent = o->parent()) {
      k = IndexByName(parent->children(), *o);
    } else {
      // Among the roots, persistent ones first, as lookups go.
      size_t before = 0;
      // Counts persistent namesakes up to the object, or all of them when the object belongs to
      // the scene.
      for (auto& r : game.persistentRoots()) {
        if (r.get() == o) break;
        before += r->name == o->name;
      }
      const bool persistent =
          std::any_of(game.persistentRoots().begin(), game.persistentRoots().end(),
                      [&](auto& r) { return r.get() == o; });
      // Scene roots go on counting where the persistent ones stop. With two persistent roots named
      // Canvas, the second Canvas of the scene gets 2 + 1 and is written "Canvas#3".
      k = persistent ? before : before + IndexByName(game.sceneRoots(), *o);
    }
    if (!path.empty()) path += '/';
    path += o->name;
    if (k > 0) path += fmt::format("#{}", k);
  }
  return path;
}

// The reverse of ReplayObjectPath. It returns null for an empty path or as soon as one part has no
// match, and it finds inactive objects as well.
SceneObject* FindReplayObject(const Game& game, std::string_view path) {
  const auto split = [](std::string_view part, std::string_view& name, size_t& k) {
    name = part;
    k = 0;
    const size_t hash = part.rfind('#');
    // A hash with nothing after it, or with something other than digits, is taken as part of the
    // name: "Item#3" means the fourth Item, while "Item#a" is looked up as written.
    if (hash == std::string_view::npos || hash + 1 == part.size()) return;
    size_t n = 0;
    for (char c : part.substr(hash + 1)) {
      // Testing n before it is multiplied keeps a long run of digits from overflowing.
      if (c < '0' || c > '9' || n > 1'000'000) return;
      n = n * 10 + static_cast<size_t>(c - '0');
    }
    name = part.substr(0, hash);
    k = n;
  };
  SceneObject* at = nullptr;
  bool root = true;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    std::string_view name;
    size_t k = 0;
    split(part, name, k);
    SceneObject* next = nullptr;
    // The counter k is shared by successive calls, so the scene roots continue the count begun in
    // the persistent ones. For "Canvas#3" with two persistent namesakes, k falls from 3 to 1, the
    // first scene Canvas takes it to 0 and the second is picked.
    const auto pick = [&](const std::vector<std::unique_ptr<SceneObject>>& list) {
      for (auto& o : list)
        if (!next && o->name == name && k-- == 0) next = o.get();
    };
    if (root) {
      pick(game.persistentRoots());
      pick(game.sceneRoots());
      root = false;
    } else {
      pick(at->children());
    }
    if (!next) return nullptr;
    at = next;
  }
  return at;
}

// ---- digest ----

namespace {
Json DigestState(AutomationDriver& driver, uint64_t stepsPlayed) {
  const Json state = driver.Handle({{"cmd", "state"}});
  Json d{{"scene", state.value("scene", "")}, {"steps", stepsPlayed}};
  // Only these sections enter the digest, in this order, and those absent from the scene are
  // skipped. State added under another key therefore leaves existing digests as they are.
  for (const char* key : {"timeScale", "save", "player", "enemy", "battle", "map"})
    if (auto it = state.find(key); it != state.end()) d[key] = *it;
  return d;
}
}  // namespace

// Gives the very text that ReplayDigest hashes, so two runs with different digests can be compared
// field by field.
std::string ReplayDigestState(AutomationDriver& driver, uint64_t stepsPlayed) {
  return DigestState(driver, stepsPlayed).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Returns scene, step count and hash in one word, in the form Battle-600- followed by 16
// hexadecimal digits. A change to any digested field, or to how it is written as JSON, changes the
// hash.
std::string ReplayDigest(AutomationDriver& driver, uint64_t stepsPlayed) {
  const Json state = DigestState(driver, stepsPlayed);
  uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a
  // The bytes are taken as unsigned: a negative char would spread its sign over the upper bits of
  // the hash.
  for (unsigned char c : state.dump(-1, ' ', false, Json::error_handler_t::replace)) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  std::string scene = state["scene"].get<std::string>();
  // This changes only the printed name; the hash above was taken with the scene still empty.
  if (scene.empty()) scene = "none";
  return fmt::format("{}-{}-{:016x}", scene, stepsPlayed, hash);
}

// ---- canvas units ----

Vec2 ScreenToCanvasUnits(const Game& game, Vec2 screen) {
  // Scales so that the viewport is 800 units wide, and measures y upward from its bottom edge,
  // while screen y grows downward. In a viewport of 1600 by 900 at x 100, y 0, the scale is 2 and
  // the screen point (500, 300) becomes (200, 300).
  const auto vp = game.viewport();
  const float s = vp.w / kCanvasWidth;
  return {(screen.x - vp.x) / s, (vp.y + vp.h - screen.y) / s};
}

// Undoes ScreenToCanvasUnits with the viewport of the moment: in the same viewport (200, 300)
// gives 100 + 400 and 900 - 600, which is (500, 300) again. The two must be changed together, or
// recorded points land elsewhere.
Vec2 CanvasUnitsToScreen(const Game& game, Vec2 canvas) {
  const auto vp = game.viewport();
  const float s = vp.w / kCanvasWidth;
  return {vp.x + canvas.x * s, vp.y + vp.h - canvas.y * s};
}

}  // namespace mikiri
