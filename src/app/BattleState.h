#pragma once

#include <string>

namespace mikiri {

class AutomationDriver;
class Game;

// Adds the battle's "player", "enemy" and "battle" sections to the automation "state".
void AddBattleStateSections(AutomationDriver& driver);

// What the map does before a battle, for starting straight in one: the stage selector,
// difficulty and tower floor in memory, then the switch to "Battle". With a save file
// damaged the scene stays as it is under the prompt, and the battle starts once the
// player's answer has both files read. An empty string on success, else why the choice is
// not a battle of the game.
std::string StartBattle(Game& game, int stage, int difficulty, int floor);

// Whether a stage selector names a battle: 9, 11 to 65 (stages 1 to 5 of areas 1 to 6), -1
// or -2.
bool IsBattleStage(int stage);

// Empty when stage, difficulty and floor (0: none) make a battle of the game, else why not.
std::string CheckBattleChoice(int stage, int difficulty, int floor);

}  // namespace mikiri
