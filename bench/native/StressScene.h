#pragma once

#include <filesystem>

namespace mikiri {

class Game;

// Writes the stress scene's art under an asset folder ("bench/..." sprites).
void WriteStressArt(const std::filesystem::path& assetDir);
// A battle-like scene with the usual load of sprites, effects, gauges and texts.
void BuildStressScene(Game& game);

}  // namespace mikiri
