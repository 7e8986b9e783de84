#pragma once

#include <memory>
#include <string>

#include "platform/SoundBank.h"

namespace mikiri {

class AudioDevice;
class Game;
class Log;

struct NativeOptions {
  bool mute = false;               // no sound device at all (--mute)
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
};

// Plays the game in a window until it is closed: fixed 1/60 s steps from an accumulator,
// one picture per display frame, mouse, touch and keys (see KeyBindings.h), F11 fullscreen,
// F12 screenshot, and in debug builds F9 freezes the game and F10 steps it once.
// Minimising the window, losing focus or going to the background tells the game
// (Game::NotifyPause). Unless the game already plays through an SdlAudio, the run installs
// one for its duration. Returns 0, or 1 when no window can be made or a screenshot fails.
int RunNative(Game& game, const NativeOptions& options);

// The native sound device (SDL2_mixer, the bank's clips synthesised when it opens), for a
// game that should sound from its very first scene: hand it to the game's services before
// the scene loads. `mute` never opens the device. Silent, never failing, when there is no
// device. The window makes one from the game's asset tree when the game has none.
std::unique_ptr<AudioDevice> MakeNativeAudio(Log& log, bool mute, SoundBank sounds);

}  // namespace mikiri
