#pragma once

namespace mikiri {

class Game;

// The "Map" scene: the camera with the map controller, its sounds and the video marker; the
// wide picture of the six areas; the gacha's training ground; and the screen: the stage
// selection, the loadout's skill and buff panels with their lists, the gacha panel, the
// tower's floor list, the bottom menu bar, and the pop-ups over them. Register it as "Map".
void BuildMapScene(Game& game);

}  // namespace mikiri
