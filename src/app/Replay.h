#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/SaveData.h"
#include "platform/Game.h"

namespace mikiri {

class AutomationDriver;

// A replay is a play that can be had again exactly: the game is deterministic (one seeded
// generator, fixed steps), so its start and every input from outside, each with its step,
// are enough. The file is JSON lines (docs/architecture.md, "Replays"): a header, then the
// inputs as they came, marks of the steps passing, and an end line.

// The format of the file; a replay of another format or game version is not played.
inline constexpr int kReplayFormat = 1;
// Bounds on what a replay may ask: a day of play, files of 64 MiB, lines of 64 KiB.
inline constexpr uint64_t kMaxReplaySteps = uint64_t{60} * 60 * 60 * 24;
inline constexpr size_t kMaxReplayBytes = size_t{64} << 20;
inline constexpr size_t kMaxReplayLineBytes = 64 * 1024;

// Where a replay starts: the title scene as the game boots; or, with the generators seeded
// afresh, the map, or a battle started as the map would start it (its choice in the save).
struct ReplayStart {
  bool battle = false;
  std::string scene = "Title";  // without a battle: "Title" or "Map"
  int stage = 0;
  int difficulty = 1;
  int floor = 0;  // tower floor of stage -1, else 0
};

// What a replay keeps of the game at its start.
struct ReplayHeader {
  std::string version;  // of the game that recorded it
  uint64_t seed = 0;
  ReplayStart start;
  SaveData save;
  SaveDataVer1 saveVer1;
  bool saveDamaged = false;  // the file could not be read: the reset prompt was up
  bool saveVer1Damaged = false;
  int32_t movieExpUp = 1;  // the video boosts for the next battle
  int32_t movieGoldUp = 1;
  float timeScale = 1;
};

// One input of a replay. Pointer and wheel points are in canvas units: 800 × 450 across the
// game's 16:9 view, x from its left edge, y up from its bottom edge, so a replay plays the
// same on any screen.
struct ReplayEvent {
  uint64_t step = 0;  // steps since the start; handed in before that step runs
  InputEvent::Kind kind = InputEvent::Kind::Pointer;
  int pointer = 0;  // Pointer, Press, Release
  PointerEvent::Type type = PointerEvent::Type::Down;
  Vec2 at;             // Pointer, Wheel
  Vec2 notches;        // Wheel
  std::string button;  // Press: the button's object, as ReplayObjectPath writes it
  std::string key;     // Key
  bool down = false;   // Key; Pause: to the background
};

struct Replay {
  ReplayHeader header;
  std::vector<ReplayEvent> events;
  uint64_t end = 0;       // steps to play
  bool complete = false;  // it has its end line; else the game stopped while recording
  std::string crash;      // what stopped it, when its end line says
  std::string broke;      // the invariant a soak found broken, when its end line says
};

// A replay read from text, or the first thing wrong with it, naming its line.
struct ReplayRead {
  Replay replay;
  std::string error;
  bool ok() const { return error.empty(); }
};
ReplayRead ParseReplay(std::string_view text);
ReplayRead ReadReplayFile(const std::string& path);

// The header of a play starting now, from the game's save store and clock.
ReplayHeader CaptureReplayHeader(Game& game, uint64_t seed, const ReplayStart& start);

// Brings a game just booted into the title (a new session) to the replay's start: the
// records and the boosts as the header has them, then BeginPlay. The session's save files
// should hold the header's records already (WriteReplaySaves), since the title reads them
// at boot. Empty on success, else why not.
std::string BeginReplay(Game& game, const ReplayHeader& header);
// What every start does, recorded or not, so that a seed gives one game either way: for the
// map or a battle the generators from the seed, then the scene; the title is already there.
std::string BeginPlay(Game& game, uint64_t seed, const ReplayStart& start);
// Empty when a start can be begun, else why not.
std::string CheckReplayStart(const ReplayStart& start);

// Writes the header's save records as the files of `dir` (a damaged one as bytes no reader
// takes). Refuses a directory holding saves that no replay wrote there, so a replay never
// plays over a player's own: empty on success, else why not.
std::string WriteReplaySaves(const std::string& dir, const ReplayHeader& header);

// Where a line of a replay goes: a file, written line by line, or memory.
class ReplaySink {
 public:
  virtual ~ReplaySink() = default;
  // One whole line with its newline.
  virtual void Write(std::string_view line) = 0;
  // The last line, from a crash handler: only calls safe in a signal handler.
  virtual void WriteOnCrash(const char* line, size_t size) noexcept = 0;
  // Whether marks of the steps passing are worth their bytes (a file that a crash may cut).
  virtual bool marks() const { return false; }
  // The first write that failed, if any.
  virtual const std::string& error() const = 0;
};

// A file made afresh (a link in its place is not followed), each line written out whole
// as it comes. Null, with `error` set, when it cannot be made.
std::unique_ptr<ReplaySink> OpenReplayFile(const std::string& path, std::string& error);

// The replay kept in memory; on a crash it is written to `crashFile` with the crash line.
class MemoryReplaySink : public ReplaySink {
 public:
  explicit MemoryReplaySink(std::string crashFile = {}) : crashFile_(std::move(crashFile)) {}
  void Write(std::string_view line) override;
  void WriteOnCrash(const char* line, size_t size) noexcept override;
  const std::string& error() const override { return error_; }
  const std::string& text() const { return text_; }

 private:
  std::string crashFile_;
  std::string text_;
  std::atomic<const char*> published_{nullptr};  // what a crash handler may read
  std::atomic<size_t> publishedSize_{0};
  std::string error_;
};

// Records a game from now on: the header at once, then every input from outside (it is the
// game's input tap while it records), a mark every second of steps for a file, and the end
// line on Stop.
class ReplayRecorder : public InputTap {
 public:
  ReplayRecorder(Game& game, const ReplayHeader& header, std::unique_ptr<ReplaySink> sink);
  ~ReplayRecorder() override;
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  void OnInput(uint64_t step, const InputEvent& event) override;
  void OnStep(uint64_t step) override;

  // Writes the end line (with the invariant broken, when a soak found one) and lets go of
  // the game. A second call does nothing.
  void Stop(std::string_view broke = {});
  bool stopped() const { return stopped_; }
  uint64_t steps() const;  // played since the start
  size_t events() const { return events_; }
  ReplaySink& sink() { return *sink_; }

  // On a crash (a fatal signal) the recorder named here gets its end line, with the step
  // that was under way and the signal, so the replay runs up to the crash. One at a time;
  // nullptr: none. The handler is installed once, by InstallReplayCrashHandler.
  static void SaveOnCrash(ReplayRecorder* recorder);
  void WriteCrashLine(int signal) noexcept;

 private:
  void Line(const std::string& line);

  Game& game_;
  std::unique_ptr<ReplaySink> sink_;
  uint64_t startStep_;
  uint64_t lastLine_ = 0;  // the step of the last line written
  std::atomic<uint64_t> underWay_{0};
  size_t events_ = 0;
  bool stopped_ = false;
};

// Catches the fatal signals (segmentation fault, bus error, abort, illegal instruction,
// floating-point error) to give the recorder named by SaveOnCrash its end line, then lets the
// signal end the process as it would have.
void InstallReplayCrashHandler();

// Hands a game the inputs of a replay, step by step. The game must be at the replay's start
// (BeginReplay).
class ReplayPlayer {
 public:
  ReplayPlayer(Game& game, const Replay& replay);

  // Hands in the inputs of the step about to run; false when the replay is over (it has
  // played its steps, and the inputs that came after the last one are handed in too).
  bool BeforeStep();
  // Headless: every step to the end.
  void PlayToEnd();
  uint64_t played() const;
  uint64_t end() const { return replay_.end; }
  // Presses of a button that was not there (the game no longer plays as recorded).
  int missed() const { return missed_; }

 private:
  void Hand(const ReplayEvent& e);

  Game& game_;
  const Replay& replay_;
  uint64_t startStep_;
  size_t next_ = 0;
  int missed_ = 0;
};

// The path of an object from its root, each name followed by "#k" when it is the k-th
// (from 0) of its name among its siblings (among the roots, persistent ones first), k > 0.
std::string ReplayObjectPath(const Game& game, const SceneObject& object);
// The object at such a path, shown or hidden, or nullptr.
SceneObject* FindReplayObject(const Game& game, std::string_view path);

// The state a play ends in, as one word "<scene>-<steps>-<hash>": the scene, the steps played
// and a hash of the scene, the steps, both save records and the state of the player, the
// monster and the battle (as the automation's "state" gives them).
std::string ReplayDigest(AutomationDriver& driver, uint64_t stepsPlayed);
// What that hash is of, as JSON text.
std::string ReplayDigestState(AutomationDriver& driver, uint64_t stepsPlayed);

// Screen pixels of the game and canvas units, both ways.
Vec2 ScreenToCanvasUnits(const Game& game, Vec2 screen);
Vec2 CanvasUnitsToScreen(const Game& game, Vec2 canvas);

}  // namespace mikiri
