#pragma once

namespace mikiri {

class Game;
class Resources;

// The "Battle" scene: camera, sound listener, stage, sound box, the player, the battle screen
// with its gauges, controls and panels, and the battle director (after the player, so the
// player's status is set up first). Register it as the scene "Battle".
void BuildBattleScene(Game& game);

// The template objects a battle instantiates: the floor panel "Prefabs/BIcon/FloorBuff", the
// skill button "Prefabs/BIcon/SkillButton", and the monster and effect templates.
void RegisterBattleTemplates(Resources& resources);

}  // namespace mikiri
