#pragma once

namespace mikiri {

class Resources;

// Registers the monster template "Prefabs/Monster/Doragon" and the monsters' attack effect
// templates under "Prefabs/Effect/...".
void RegisterEnemyTemplates(Resources& resources);

}  // namespace mikiri
