// mikiri: the game's program: a window with sound, or headless for scripts and tests.
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>

#include "app/AssetDir.h"
#include "app/Balance.h"
#include "app/BattleState.h"
#include "app/Replay.h"
#include "app/Session.h"
#include "data/PStatus.h"
#include "data/SaveJson.h"
#include "platform/Audio.h"
#include "platform/SoundBank.h"
#include "platform/Storage.h"
#if MIKIRI_NATIVE
#include "platform/sdl/NativeApp.h"
#include "platform/sdl/PrefPath.h"
#include "platform/sdl/Screenshot.h"
#endif

namespace {

#if MIKIRI_NATIVE
using mikiri::DefaultDataDir;
#else
// A build without the native front end has no SDL to ask: the same folder SDL picks on
// Linux, created if missing; empty when there is no home to put it in.
std::string DefaultDataDir() {
  namespace fs = std::filesystem;
  // getenv gives null for an unset variable, and an empty one is treated the same way below: with
  // XDG_DATA_HOME empty and HOME=/home/u the folder is /home/u/.local/share/mikiri/mikiri/.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  fs::path base;
  if (xdg && *xdg)
    base = xdg;
  else if (home && *home)
    base = fs::path(home) / ".local" / "share";
  else
    return {};
  const fs::path dir = base / "mikiri" / "mikiri";
  std::error_code ec;
  fs::create_directories(dir, ec);
  // A folder that cannot be made also answers empty, so main has one case to report: no usable
  // data directory.
  return ec ? std::string() : dir.string() + "/";
}
#endif

// What the command line asked for. Some defaults double as "not given" (floor 0, empty strings),
// but battle 0 and seed 0 do not: main asks the parser's count for those two.
struct Options {
  std::string dataDir;
  std::string assetDir;
  uint64_t seed = 0;
  bool headless = false;
  bool automation = false;
  int battle = 0;
  int difficulty = 1;
  int floor = 0;
  bool mute = false;
  bool offline = false;
  bool software = false;
  std::string screenshot;
  double after = 0;
  std::string frameStats;
  bool balance = false;
  mikiri::BalanceOptions balanceOptions;
  std::string record;
  std::string replay;
  std::string check;
  bool quitAtEnd = false;
  bool printState = false;
};

// A bad command line: one line saying why, then the usage; exit status 2.
int UsageError(const CLI::App& app, const std::string& why) {
  // Both parts go to standard error, so standard output carries only a run's real results.
  std::cerr << "mikiri: " << why << '\n' << app.help();
  return 2;
}

// Empty when `file` can be written (it is created, or emptied, as the run would), else why not.
std::string CheckWritable(const std::string& file) {
  std::error_code ec;
  // Asked first to give a plain reason for a directory; the error_code form keeps a failed lookup
  // from throwing, and fopen then reports the trouble.
  if (std::filesystem::is_directory(file, ec)) return file + " is a directory";
  std::FILE* f = std::fopen(file.c_str(), "w");
  if (!f) return "cannot write " + file + ": " + std::strerror(errno);
  std::fclose(f);
  return {};
}

// Reads commands from standard input until "quit" or the end of input.
int RunAutomation(mikiri::Session& session) {
  // One answer line for each command line, flushed at once because a script at the other end of a
  // pipe may wait for it before sending the next. The quit request is looked at after the answer
  // is written, so "quit" gets its answer too.
  std::string line;
  while (mikiri::AutomationDriver::ReadLine(std::cin, line)) {
    std::cout << session.driver().HandleLine(line) << '\n' << std::flush;
    if (session.driver().quitRequested()) break;
  }
  return 0;
}

// Prints where the saves are and what they hold.
int PrintSummary(mikiri::Session& session) {
  // Needs the scene that Session's constructor booted: the save store is found by the tag "data"
  // in the live game, not read from disk again here.
  auto* data = session.game().FindWithTag("data");
  auto* save = data ? data->GetComponent<mikiri::SaveJson>() : nullptr;
  if (!save) {
    std::fprintf(stderr, "mikiri: the title scene has no save store\n");
    return 1;
  }
  std::printf("Save files:\n  %s\n  %s\n", save->SaveDataPath.c_str(),
              save->SaveDataPathVer1.c_str());
  if (save->SaveBreak || save->SaveBreakVer1) {
    // Reached when at least one flag is set, so the last choice can only mean the second file
    // alone.
    std::printf("Save: %s damaged; the game offers to reset it (nothing on disk was changed)\n",
                save->SaveBreak && save->SaveBreakVer1 ? "both files are"
                : save->SaveBreak                      ? "the main file is"
                                                       : "the second file is");
  }
  const auto& v = save->SaveDataClass.SaveDataValue;
  const auto& tower = save->SaveDataClassVer1.InfTower1;
  // The level printed is LevelFromExp of the stored experience less 9.
  std::printf("Save: progress %d, Lv %d, gold %d, daia %d, tower record %d\n",
              v[mikiri::kHighestClearedSlot], mikiri::LevelFromExp(v[mikiri::kExpSlot]) - 9,
              v[mikiri::kGoldSlot], v[mikiri::kDaiaSlot], tower[mikiri::kTowerRecordSlot]);
  return 0;
}

// A directory of the system's temporary ones, made for one replay and removed with it.
class TempDataDir {
 public:
  // mkdtemp replaces the X's inside pattern itself, so on success the string holds the real path.
  // On failure path_ stays empty, which PlayReplay reports.
  TempDataDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "mikiri-replay-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  // Uses the error_code form because an exception leaving a destructor would end the program; a
  // directory that cannot be removed is left behind silently.
  ~TempDataDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  // Not copyable: a copy's destructor would remove the directory while the first object still uses
  // it.
  TempDataDir(const TempDataDir&) = delete;
  TempDataDir& operator=(const TempDataDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Ends a recording under way and says where it went and how it ends.
void FinishRecording(mikiri::Session& session) {
  // Does nothing without a live recording, so main's exits can call it whether or not --record was
  // given, including after a recording begun or ended by an automation command. It writes to
  // standard error to keep the JSON answers on standard output unmixed.
  if (!session.recording()) return;
  const auto end = session.StopRecording();
  std::cerr << "mikiri: recorded " << end.steps << " steps and " << end.inputs << " inputs to "
            << end.file << "; the play ends in " << end.digest << '\n';
  if (!end.error.empty())
    std::cerr << "mikiri: the replay was cut short by a failed write: " << end.error << '\n';
}

// Plays a replay: headless to its end, or in the window. Prints the digest of the state it
// ends in; 1 when it is not `check`, 2 for a replay that cannot be played, 3 when the data
// directory is in use.
#if MIKIRI_NATIVE
// In a window, the sound device, with the sounds of the art directory; none headless.
std::unique_ptr<mikiri::AudioDevice> OpenSound(const Options& opt, mikiri::SessionOptions& so) {
  // The session options get only a raw pointer, so the caller must keep the returned device alive
  // longer than the Session. Headless it stays null, and the Session falls back to its own
  // recording audio.
  std::unique_ptr<mikiri::AudioDevice> sound;
  mikiri::Log bootLog;
  if (!opt.headless)
    sound = mikiri::MakeNativeAudio(bootLog, opt.mute, mikiri::LoadSoundBank(so.assetDir, bootLog));
  so.audio = sound.get();
  return sound;
}
#endif

// Rebuilds the recorded start and plays the inputs over it: the header's saves go into a
// directory, a Session boots there with the header's seed, BeginReplay sets the start, and
// ReplayPlayer feeds the steps. The digest of the final state then shows whether the game still
// plays the same. The order matters, as each stage works on what the one before has set up.
int PlayReplay(const Options& opt, bool dataDirGiven) {
  const mikiri::ReplayRead read = mikiri::ReadReplayFile(opt.replay);
  if (!read.ok()) {
    std::cerr << "mikiri: " << opt.replay << ": " << read.error << '\n';
    return 2;
  }
  const mikiri::Replay& replay = read.replay;
  // These three notes are warnings only: a recording that was cut off still plays as far as it
  // goes.
  if (!replay.complete)
    std::cerr << "mikiri: " << opt.replay
              << ": the recording has no end line (the game stopped while recording); it is "
                 "played to step "
              << replay.end << ", the last it speaks of\n";
  // Steps count from 0, so with an end of 120 the crash fell in step 119.
  if (!replay.crash.empty())
    std::cerr << "mikiri: " << opt.replay << ": the recording ends in a crash, " << replay.crash
              << ", during step " << replay.end - 1 << '\n';
  if (!replay.broke.empty())
    std::cerr << "mikiri: " << opt.replay << ": the recording ends where it broke: " << replay.broke
              << '\n';

  // Never the player's own saves: a directory of its own.
  TempDataDir temp;
  // temp is declared ahead of the lock, the sound and the session, so it is destroyed after them
  // and the directory goes only when nothing uses it. With --data-dir the replay's files go there
  // instead and outlast the run.
  const std::string dir = dataDirGiven ? opt.dataDir : temp.path();
  if (dir.empty()) {
    std::cerr << "mikiri: cannot make a temporary directory for the replay\n";
    return 1;
  }
  const mikiri::DirLock lock(dir);
  if (lock.state() == mikiri::DirLock::State::Busy) {
    std::cerr << "mikiri: a game is running with the data directory " << dir << '\n';
    return 3;
  }
  // Written before the Session is made, since its constructor already boots the title scene on
  // this directory.
  if (std::string why = mikiri::WriteReplaySaves(dir, replay.header); !why.empty()) {
    std::cerr << "mikiri: " << why << '\n';
    return 2;
  }
  // The ads option keeps its default of false here, so a replay runs without the local ads service
  // that main's own session has.
  mikiri::SessionOptions so{dir, replay.header.seed};
  so.assetDir = opt.assetDir.empty() ? mikiri::FindAssetDir() : opt.assetDir;
#if MIKIRI_NATIVE
  // Declared before the session, so the device is destroyed after the game that plays through it.
  const auto sound = OpenSound(opt, so);
#endif
  mikiri::Session session(so);
  if (std::string why = mikiri::BeginReplay(session.game(), replay.header); !why.empty()) {
    std::cerr << "mikiri: " << opt.replay << ": " << why << '\n';
    return 1;
  }
  mikiri::ReplayPlayer player(session.game(), replay);
  if (opt.headless) {
    player.PlayToEnd();
  } else {
#if MIKIRI_NATIVE
    mikiri::NativeOptions native;
    native.title = "見切り剣士";
    native.screenshotPrefix = "mikiri";
    native.mute = opt.mute;
    native.softwareRenderer = opt.software;
    // These lambdas refer to player by reference, which holds because RunNative returns before
    // player goes out of scope.
    native.beforeStep = [&player] { return player.BeforeStep(); };
    native.status = [&player] {
      return "replay, step " + std::to_string(player.played()) + " of " +
             std::to_string(player.end());
    };
    native.closeAtEnd = opt.quitAtEnd;
    native.frameStatsFile = opt.frameStats;
    // A window that fails ends the run here with its own status, and no digest is printed.
    if (const int status = mikiri::RunNative(session.game(), native); status != 0) return status;
    // Closing the window early is not an error by itself: the digest below is then taken at the
    // step reached.
    if (player.played() < player.end())
      std::cerr << "mikiri: the window was closed at step " << player.played() << " of "
                << player.end() << '\n';
#endif
  }
  // Missed presses do not change the exit status; only --check turns a different ending into a
  // failure.
  if (player.missed() > 0)
    std::cerr << "mikiri: " << player.missed()
              << " recorded presses found no button to take them: the game no longer plays as "
                 "it was recorded\n";
  const std::string digest = mikiri::ReplayDigest(session.driver(), player.played());
  // The state is printed ahead of the digest, so the digest is the last line on standard output
  // either way.
  if (opt.printState)
    std::cout << mikiri::ReplayDigestState(session.driver(), player.played()) << '\n';
  std::cout << digest << '\n';
  // An empty check means none was asked for. The comparison is of the exact text, so case and
  // spaces count.
  if (!opt.check.empty() && digest != opt.check) {
    std::cerr << "mikiri: the replay ends in " << digest << ", not in " << opt.check << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

// Settles everything the command line can get wrong first, then takes the data directory's lock,
// builds the Session, sets the start and hands over to one way of running: automation, window,
// single screenshot or save report. Replay and balance runs branch off before the lock, as they
// use directories of their own choosing. Status 2 stands for a bad command line, replay or start,
// 3 for a directory in use and 1 for other failures.
int main(int argc, char** argv) {
  Options opt;
  CLI::App app{"見切り剣士 (Mikiri): a side-view sword action RPG", "mikiri"};
  app.set_version_flag("--version", std::string("mikiri ") + MIKIRI_VERSION);
  app.add_option("--data-dir", opt.dataDir,
                 "Directory of the save files (default: the user's data directory)")
      ->check(
          [](const std::string& v) {
            // For CLI11 an empty answer means the value is fine. The leading dash is refused so
            // that a forgotten directory does not make the next option its name.
            return v.empty() || v[0] == '-' ? std::string("needs a directory, not an option") : "";
          },
          "DIR");
  app.add_option("--asset-dir", opt.assetDir,
                 "Directory of the game's art and sounds (default: \"assets\" beside the "
                 "program, else the source tree's)")
      ->check(CLI::ExistingDirectory);
  app.add_option("--seed", opt.seed, "Seed of the game's random generator (default: the clock)")
      ->check(CLI::NonNegativeNumber);
  app.add_flag("--headless", opt.headless, "Run without a window or sound");
  app.add_flag("--automation", opt.automation,
               "Read JSON commands from standard input, one per line, and answer each on "
               "standard output");
  // The pointer is kept so that --difficulty and --floor can be tied to it: without --battle they
  // are refused instead of silently ignored.
  auto* battle = app.add_option("--battle", opt.battle,
                                "Start straight in a battle: 9 the tutorial, 11 to 65 area and "
                                "stage, -1 the tower, -2 the demonstration");
  app.add_option("--difficulty", opt.difficulty, "Difficulty of that battle, 1 to 4 (default 1)")
      ->needs(battle)
      ->check(CLI::Range(1, 4));
  app.add_option("--floor", opt.floor, "Tower floor, with --battle -1 (default 1)")
      ->needs(battle)
      ->check(CLI::PositiveNumber);
  app.add_flag("--mute", opt.mute, "No sound");
  app.add_flag("--offline", opt.offline,
               "Start with the network unreachable: no advert loads until it is back (the "
               "settings' adsOffline)");
  app.add_flag("--software", opt.software, "Draw with the CPU only (no graphics acceleration)");
  auto* shot = app.add_option("--screenshot", opt.screenshot,
                              "Save the frame as a PNG after --after seconds, then exit "
                              "(works headless too)");
  app.add_option("--after", opt.after, "Seconds of play before --screenshot (default 0)")
      ->needs(shot)
      ->check(CLI::Range(0.0, 3600.0));
  auto* frameStats = app.add_option(
      "--frame-stats", opt.frameStats,
      "Write one CSV line per frame shown to this file: frame,events_ms,step_ms,draw_ms,"
      "present_ms,total_ms (in the window; with --screenshot the run ends by itself)");
  auto* record = app.add_option("--record", opt.record,
                                "Record the play as a replay in this file (window or headless)");
  auto* replayOpt = app.add_option(
      "--replay", opt.replay,
      "Play a replay: in the window (F9 pause, F10 step, F7 speed 1x/2x/4x), or with "
      "--headless to its end; prints the digest of the state it ends in");
  auto* check = app.add_option("--check", opt.check,
                               "With --replay: exit with status 1 unless the replay ends in "
                               "this digest")
                    ->needs(replayOpt);
  app.add_flag("--quit-at-end", opt.quitAtEnd, "With --replay in the window: close at its end")
      ->needs(replayOpt);
  app.add_flag("--print-state", opt.printState,
               "With --replay: print the final state the digest is made of, as JSON, before it")
      ->needs(replayOpt);
  // A replay's header carries its own seed, and its start is recorded too, so options that would
  // set these are refused beside it.
  replayOpt->excludes(record)->excludes(battle)->excludes(shot)->excludes("--seed")->excludes(
      "--automation");
  (void)check;
  auto* balance =
      app.add_flag("--balance", opt.balance,
                   "Play the campaign from a new save with a player model and print the balance "
                   "tables (uses its own temporary saves)");
  // The delimiter lets one argument hold several seeds: --seeds 4,5 gives two runs' seeds, 4 and
  // 5.
  app.add_option("--seeds", opt.balanceOptions.seeds, "Seeds of the balance runs (default 1 2 3)")
      ->needs(balance)
      ->delimiter(',');
  app.add_option("--jobs", opt.balanceOptions.jobs, "Balance runs played at once (default 3)")
      ->needs(balance)
      ->check(CLI::Range(1, 16));
  app.add_option("--tries", opt.balanceOptions.tries,
                 "Tries a stage before a balance run stops there (default 8)")
      ->needs(balance)
      ->check(CLI::Range(1, 100));
  app.add_option("--player", opt.balanceOptions.player,
                 "The balance's player: reacting (a person's eyes and hands) or autoplay")
      ->needs(balance)
      ->check(CLI::IsMember({"reacting", "autoplay"}));
  app.add_flag("--per-seed", opt.balanceOptions.perSeed, "A balance table for each seed too")
      ->needs(balance);
  // A balance run plays many games without a window and returns before main's session exists, so
  // options that act on that session are refused.
  balance->excludes(battle)
      ->excludes(shot)
      ->excludes(replayOpt)
      ->excludes(record)
      ->excludes("--automation")
      ->excludes(frameStats);
  // CLI11 reports --help and --version by throwing. Both types derive from ParseError, so they
  // must be caught before it, or asking for help would exit with status 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::CallForVersion&) {
    std::cout << app.version() << '\n';
    return 0;
  } catch (const CLI::ParseError& e) {
    return UsageError(app, e.what());
  }
  // Asks whether the option was given rather than whether the seed is 0, so --seed 0 is a real,
  // repeatable seed.
  if (app.count("--seed") == 0)
    opt.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());

#if !MIKIRI_NATIVE
  if (!opt.screenshot.empty())
    return UsageError(app, "--screenshot needs the native build (this one is headless only)");
  if (!opt.frameStats.empty())
    return UsageError(app, "--frame-stats needs the native build (this one is headless only)");
  // Set before the session options are filled, so the shared code below takes the windowless path.
  opt.headless = true;  // no window in this build
#endif
  if (!opt.frameStats.empty()) {
    if (opt.headless || opt.automation)
      return UsageError(app,
                        "--frame-stats times the window's frames: it goes without "
                        "--headless and --automation");
    // Before anything is loaded or written: a path that cannot take the figures stops here.
    if (std::string why = CheckWritable(opt.frameStats); !why.empty())
      return UsageError(app, "--frame-stats: " + why);
  }
  // Leaves before DefaultDataDir is asked, so a replay neither creates nor locks the player's own
  // folder. The count tells PlayReplay whether the directory was chosen or a temporary one is
  // needed.
  if (!opt.replay.empty()) return PlayReplay(opt, app.count("--data-dir") > 0);
  if (opt.balance) {
    // Balance gets the asset directory by the same rule as a normal session: the option if given,
    // else the one found at run time.
    opt.balanceOptions.assetDir = opt.assetDir.empty() ? mikiri::FindAssetDir() : opt.assetDir;
    return mikiri::RunBalance(opt.balanceOptions, std::cout);
  }
  if (opt.dataDir.empty()) opt.dataDir = DefaultDataDir();
  if (opt.dataDir.empty()) {
    std::cerr << "mikiri: cannot find a data directory for the saves; give one with --data-dir\n";
    return 1;
  }
  // Counted rather than compared with 0, so that an explicit --battle 0 still goes through
  // CheckBattleChoice.
  const bool startBattle = app.count("--battle") > 0;
  // --floor accepts only positive numbers, so 0 here means it was not given: --battle -1 alone
  // starts the tower on floor 1, while other battles keep 0.
  if (startBattle && opt.battle == -1 && opt.floor == 0) opt.floor = 1;
  if (startBattle) {
    // Checked before the lock and the session, so a wrong choice ends the run with the usage and
    // starts no game.
    if (std::string why = mikiri::CheckBattleChoice(opt.battle, opt.difficulty, opt.floor);
        !why.empty())
      return UsageError(app, "--battle: " + why);
  }
  if (opt.automation && !opt.screenshot.empty())
    return UsageError(app, "--screenshot goes without --automation (use its screenshot command)");
  // Makes OpenSound below return no device, so automation runs with the session's recording audio,
  // which its "sounds" command reads.
  if (opt.automation) opt.headless = true;

  // One game per data directory: a second one would write over the first one's saves.
  const mikiri::DirLock lock(opt.dataDir);
  // The lock object lives until main returns and is declared before the session, so the directory
  // stays held until the session is gone.
  if (lock.state() == mikiri::DirLock::State::Busy) {
    std::cerr << "mikiri: the game is already running with the data directory " << opt.dataDir
              << "; close it first, or give another --data-dir\n";
    return 3;
  }
  // Failing to lock is not the same as finding it taken: play goes on with a warning, and keeping
  // a second game away is then up to the user.
  if (lock.state() == mikiri::DirLock::State::Failed)
    std::cerr << "mikiri: warning: cannot lock the data directory (" << lock.error()
              << "); do not start a second game on it\n";

  // The window plays with sound from the first scene; headless only records what plays.
  mikiri::SessionOptions so{opt.dataDir, opt.seed};
  so.ads = true;
  so.offline = opt.offline;
  so.assetDir = opt.assetDir.empty() ? mikiri::FindAssetDir() : opt.assetDir;
#if MIKIRI_NATIVE
  // Must outlive the session, which holds only the raw pointer, so it is declared first.
  const auto sound = OpenSound(opt, so);
  // Set for headless runs as well, since automation offers its "screenshot" command only when this
  // function is present.
  so.screenshot = [](mikiri::Game& game, const std::string& file, std::string& error) {
    return mikiri::SaveScreenshot(game, file, error);
  };
#endif
  mikiri::Session session(so);
  // The game opens on the title; --battle goes straight to a battle. A plain headless run
  // only reports on the save. The same start, recorded or not, so that a seed gives one game
  // either way.
  mikiri::ReplayStart start;
  if (startBattle) {
    start = {true, "Battle", opt.battle, opt.difficulty, opt.floor};
  }
  // StartRecording begins the play itself, so BeginPlay must not run again after it; the branch
  // below serves runs that are not recorded.
  if (!opt.record.empty()) {
    // Installed before the recording starts, so that StartRecording's recorder is covered from its
    // first step.
    mikiri::InstallReplayCrashHandler();
    if (std::string error = session.StartRecording(opt.record, start, opt.seed); !error.empty()) {
      std::cerr << "mikiri: --record: " << error << '\n';
      return 2;
    }
  } else if (start.battle || start.scene != "Title") {
    // Skipped for a plain title start, because the Session's constructor has already loaded that
    // scene.
    const std::string error = mikiri::BeginPlay(session.game(), opt.seed, start);
    if (!error.empty()) {
      std::cerr << "mikiri: " << error << '\n';
      return 2;
    }
  }
  if (opt.automation) {
    // The status is kept while the recording is ended, so a script that stops without "record" and
    // "stop" still gets a finished replay file.
    const int status = RunAutomation(session);
    FinishRecording(session);
    return status;
  }
#if MIKIRI_NATIVE
  if (!opt.headless) {
    mikiri::NativeOptions native;
    native.title = "見切り剣士";
    native.screenshotPrefix = "mikiri";
    native.mute = opt.mute;
    native.softwareRenderer = opt.software;
    // With a window the screenshot and its delay are left to RunNative; the block after this one
    // takes it only when headless.
    native.screenshotFile = opt.screenshot;
    native.screenshotAfter = opt.after;
    native.screenshotDir = opt.dataDir;
    native.frameStatsFile = opt.frameStats;
    // Returns when the window's run is over. The recording is ended after it so that it holds the
    // whole play, whatever the status.
    const int status = mikiri::RunNative(session.game(), native);
    FinishRecording(session);
    return status;
  }
  if (!opt.screenshot.empty()) {
    // Plays the delay at 60 steps a second, without waiting in real time: --after 1.5 gives 90.5,
    // cut to 90 steps. The option's limit of 3600 seconds makes 216000 steps, well within an int.
    session.game().Steps(static_cast<int>(opt.after * 60 + 0.5));
    std::string error;
    const bool saved = mikiri::SaveScreenshot(session.game(), opt.screenshot, error);
    // Ended before the result is looked at, so a failed screenshot does not also leave the replay
    // without its end.
    FinishRecording(session);
    if (!saved) {
      std::cerr << "mikiri: screenshot failed: " << error << '\n';
      return 1;
    }
    return 0;
  }
#endif
  // Reached by a headless run with neither automation nor screenshot. No steps are played here, so
  // a recording made this way holds little more than its start.
  FinishRecording(session);
  return PrintSummary(session);
}
