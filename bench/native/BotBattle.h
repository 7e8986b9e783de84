#pragma once

#include "platform/sdl/NativeApp.h"

namespace mikiri {

class Game;

struct BotBattleOptions {
  int panelFrames = 300;  // frames of the end panel before the run ends
  // The battle's frames follow each other as fast as they are made (with
  // NativeOptions::stepsPerFrame, a battle of minutes in seconds); the panel's are paced to
  // the display as a player sees them.
  bool unpaced = false;
  // Steps each line of a talk stays up before the player taps on, as a person reads it
  // (0: as soon as the reacting player sees it, a few frames).
  int readSteps = 0;
};

// The battle under way in `game`, fought in the window by the reacting player (the balance
// report's: a person's eyes and hands, through the real controls), a step's presses before
// each step. Talks are read, a learned skill's panel is closed; once the clear or game-over
// panel is on the screen the player lets go, and the run goes on for the panel's frames.
// Prints "battle-end frame=N outcome=clear|game-over" to standard error as the first frame
// with the panel is presented, N counting the presented frames from 1, as the frame
// statistics do. The run also ends at `options.exitAfterFrames`, or when the window
// closes. Returns NativeLoop::Close()'s status, or 1 when the battle did not end.
int RunBotBattle(Game& game, NativeOptions options, const BotBattleOptions& bot);

}  // namespace mikiri
