#pragma once

namespace mikiri {

class Game;

// Registers every scene and template object of the game.
void RegisterScenes(Game& game);

// The title scene: camera, canvas and, on the first load, the persistent object.
void BuildTitleScene(Game& game);

}  // namespace mikiri
