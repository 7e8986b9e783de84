#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mikiri {

// The game's sounds are made, not recorded: each clip name has a recipe for a small
// synthesiser, rendered by the sound device the first time the clip plays. The recipes and
// tunes themselves are data (assets/Sound, read by SoundBank.h); this is only the
// instrument. Nothing here needs a sound device.

enum class Wave : uint8_t { Sine, Square, Saw, Triangle, Noise };

// Attack and decay in seconds, sustain as a level from 0 to 1, release in seconds at the
// end of the sound.
struct Envelope {
  float attack = 0.005f;
  float decay = 0.05f;
  float sustain = 0.6f;
  float release = 0.08f;
};

struct Recipe {
  std::string clip;  // the name it answers to
  Wave wave = Wave::Square;
  float startHz = 440;
  float endHz = 440;  // the pitch slides from start to end over the sound (exponentially)
  float seconds = 0.2f;
  Envelope envelope;
  float noise = 0;  // share of white noise mixed into the wave
  float volume = 0.6f;
};

// A looping tune: two voices of notes on an eighth-note grid. A note is a MIDI number,
// 0 a rest, and -1 holds the note before.
struct Tune {
  std::string clip;
  float bpm = 120;
  Wave lead = Wave::Square;
  Wave bass = Wave::Triangle;
  std::vector<int> melody;
  std::vector<int> bassLine;  // repeats under the melody when shorter
  float volume = 0.35f;
};

// Mono samples from -1 to 1 at the given rate: round(seconds * rate) of them for a recipe,
// one whole loop for a tune. The same input always gives the same samples.
std::vector<float> Render(const Recipe& recipe, int rate);
std::vector<float> Render(const Tune& tune, int rate);
// Length of one loop of a tune, in seconds, and in samples at a rate (what Render gives).
float TuneSeconds(const Tune& tune);
size_t TuneSamples(const Tune& tune, int rate);

}  // namespace mikiri
