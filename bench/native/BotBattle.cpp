/*
 * Steers the battle from a callback run before each step, while the frame loop watches for the end
 * panel. The two share one flag, ended: the loop sets it when the panel appears, and from then on
 * the callback presses nothing. The callback goes into the options before the window loop is built
 * from them.
 */
#include "native/BotBattle.h"

#include <cstdio>

#include "app/BotControls.h"
#include "app/ReactingPlayer.h"
#include "platform/Game.h"
#include "platform/Ui.h"

namespace mikiri {

int RunBotBattle(Game& game, NativeOptions options, const BotBattleOptions& bot) {
  ReactingPlayer player(game);
  BotControls hands(game, ReactingPlayer::kPointer + 1);
  bool ended = false;
  int reading = 0;  // steps the talk's line has been up
  options.beforeStep = [&] {
    if (ended) return true;
    if (bot.readSteps > 0 && hands.Shown("BTalkingPanel")) {
      if (++reading >= bot.readSteps) {
        hands.ReadTalk();
        reading = 0;
      }
      return true;
    }
    reading = 0;
    if (hands.Shown("BCPanel"))
      hands.Tap("BCPanelButton");
    else
      player.Act();
    return true;
  };
  NativeLoop loop(game, options);
  if (!loop.Open()) return loop.Close();
  int frames = 0, endFrame = 0;
  while (loop.Frame()) {
    ++frames;
    if (!ended && hands.Shown("BClearPanel")) {
      ended = true;
      endFrame = frames;
      SceneObject* tx = game.Find("StateClearTx", true);
      auto* text = tx ? tx->GetComponent<Text>() : nullptr;
      const bool lost = text && text->text == "GAME OVER";
      std::fprintf(stderr, "battle-end frame=%d outcome=%s\n", frames,
                   lost ? "game-over" : "clear");
    }
    // Counted from the frame that first showed the panel: seen at frame 1000 with 300 panel
    // frames, the run stops after frame 1300.
    if (ended && frames >= endFrame + bot.panelFrames) break;
    if (ended || !bot.unpaced) loop.WaitForNextFrame();
  }
  const int status = loop.Close();
  if (!ended) std::fprintf(stderr, "battle-end none after %d frames\n", frames);
  return ended ? status : 1;
}

}  // namespace mikiri
