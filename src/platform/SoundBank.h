#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Synth.h"

namespace mikiri {

class Log;

// The folder of the asset tree that holds the sound files.
inline constexpr std::string_view kSoundFolder = "Sound";

// Every recipe and tune of the game by clip name. The content lives in the JSON files of
// <asset dir>/Sound (the format: docs/sounds.md); the sound device makes its clips from
// the bank, so adding a sound or a tune is adding an entry to one of those files.
class SoundBank {
 public:
  // False, and nothing added, when a recipe or a tune already has the name.
  bool Add(Recipe recipe);
  bool Add(Tune tune);

  // The recipe for a clip name; every name without one of its own gets the same short,
  // neutral blip.
  const Recipe& RecipeFor(std::string_view clip) const;
  // The tune of a music clip, or nullptr when the name is not a tune.
  const Tune* TuneFor(std::string_view clip) const;
  bool Has(std::string_view clip) const { return TuneFor(clip) || FindRecipe(clip); }
  // Every name with a recipe or a tune: the recipes in the order read, then the tunes.
  std::vector<std::string> Names() const;
  const std::vector<Recipe>& recipes() const { return recipes_; }
  const std::vector<Tune>& tunes() const { return tunes_; }

  // The blip of the names without a recipe.
  static const Recipe& Fallback();

 private:
  const Recipe* FindRecipe(std::string_view clip) const;

  std::vector<Recipe> recipes_;
  std::vector<Tune> tunes_;
};

// Reads the text of one sound file into the bank. An entry that is not valid (a missing or
// unknown key, a value out of range, a name already taken) is left out with a line in
// `problems` naming the file, the entry and why; the other entries are read.
void ReadSounds(std::string_view json, std::string_view file, SoundBank& bank,
                std::vector<std::string>& problems);

// The bank of an asset tree: every .json file of <assetDir>/Sound, in name order. Problems
// are logged as warnings and cost only the entries they name; without the folder every
// clip is the blip.
SoundBank LoadSoundBank(const std::string& assetDir, Log& log);

}  // namespace mikiri
