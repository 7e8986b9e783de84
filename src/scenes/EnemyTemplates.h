#pragma once

namespace mikiri {

class Game;

// Registers the monster template "Prefabs/Monster/Doragon" and the monsters' attack effect
// templates under "Prefabs/Effect/...".
void RegisterEnemyTemplates(Game& game);

}  // namespace mikiri
