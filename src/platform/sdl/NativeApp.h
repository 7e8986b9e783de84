#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/SoundBank.h"

namespace mikiri {

class AudioDevice;
class Game;
class Log;

struct NativeOptions {
  std::string title;                            // of the window
  std::string screenshotPrefix = "screenshot";  // F12 writes <prefix>-YYYYmmdd-HHMMSS.png
  bool mute = false;                            // no sound device at all (--mute)
  bool softwareRenderer = false;   // pure CPU: SDL's software renderer, unaccelerated window
  bool vsync = true;               // without it (or with the software renderer) frames are paced
                                   // by sleeping to the display's rate
  int width = 1280, height = 720;  // the window at start
  // With a file: after this many seconds of play, save the current frame there and return
  // (0 when written).
  std::string screenshotFile;
  double screenshotAfter = 0;
  std::string screenshotDir;  // where F12 saves pictures; empty: the current directory
  // Benchmarks: return after presenting this many frames (0: until the window is closed),
  // and print the first frame's time and the frame times to standard error.
  int exitAfterFrames = 0;
  bool reportTiming = false;
  // With a file: one CSV line per presented frame, after a header line,
  //   frame,events_ms,step_ms,draw_ms,present_ms,total_ms
  // the frame's number from 1, the time spent on the window's events, on the steps (with
  // `beforeStep`), on drawing and on the present, and the whole frame from its start to its
  // present (the parts and the little between them). Written as the run goes and flushed
  // on Close. Open() fails when the file cannot be written; a write failing later is logged,
  // the game plays on and Close() returns 1.
  std::string frameStatsFile;
  // Benchmarks: exactly this many steps each frame (none in the first) whatever the clock
  // says, so that a run plays the same steps in the same frames every time; a loop that
  // does not call WaitForNextFrame then plays faster than real time (0: steps from the
  // clock).
  int stepsPerFrame = 0;
  // Playing back a recording: the window's own input (pointers, keys, focus) does not reach
  // the game. Before each step the loop calls `beforeStep`, which hands the game that step's
  // input and answers whether there is a step to play; once it says no the game stands
  // still, and the run ends there with `closeAtEnd`, else when the window is closed. In every
  // build F9 pauses and resumes, F10 plays one step while paused and F7 goes through the
  // speeds 1×, 2× and 4×; the window's title shows `status()` with the speed.
  std::function<bool()> beforeStep{};
  std::function<std::string()> status{};
  bool closeAtEnd = false;
};

// The game in a window: fixed 1/60 s steps from an accumulator, one picture per display
// frame, mouse, touch and keys (each scene's KeyBindings), F11 fullscreen, F12 screenshot,
// and in debug builds F9 freezes the game and F10 steps it once. Minimising the window,
// losing focus or going to the background tells the game (Game::NotifyPause). Unless the
// game already plays through an SdlAudio, the loop installs one after the first picture,
// until it closes.
//
// The loop comes in parts so that whoever owns the frames can drive it: natively RunNative
// below; in a browser, the page's animation-frame callback calls Frame() and skips
// WaitForNextFrame(), which only paces a native loop.
class NativeLoop {
 public:
  NativeLoop(Game& game, NativeOptions options);
  ~NativeLoop();  // closes whatever is still open
  NativeLoop(const NativeLoop&) = delete;
  NativeLoop& operator=(const NativeLoop&) = delete;

  // Opens the window and its renderer, and the frame statistics' file when one is asked
  // for; false (and logged) when one of them cannot be had.
  bool Open();
  // One display frame: the input that came since the last, the steps due, one picture.
  // False when the run is over: the window closed, the screenshot asked for taken (or
  // failed), or the frame count reached.
  bool Frame();
  // Native pacing: sleeps to the display's rate, or waits for events while minimised.
  void WaitForNextFrame();
  // Closes the window and gives the game back its own sound device. Returns the exit
  // status: 0, or 1 when no window could be made, a screenshot failed or the frame
  // statistics could not all be written.
  int Close();

 private:
  class Window;
  std::unique_ptr<Window> window_;
};

// Open, then Frame and WaitForNextFrame until the run is over, then Close: plays until the
// window is closed. Returns Close()'s status.
int RunNative(Game& game, const NativeOptions& options);

// The native sound device (SDL2_mixer, each clip of the bank synthesised as it first
// plays), for a game that should sound from its very first scene: hand it to the game's
// services before the scene loads. `mute` never opens the device. Silent, never failing, when there
// is no device. The window makes one from the game's asset tree when the game has none.
std::unique_ptr<AudioDevice> MakeNativeAudio(Log& log, bool mute, SoundBank sounds);

}  // namespace mikiri
