/*
 * Computes sound effects and tunes as float samples between -1 and 1, from the tables here. A
 * caller looks a clip up by name, with RecipeFor or TuneFor, and gives the row found to the
 * matching Render. An effect is one oscillator with a pitch slide, mixed noise and an envelope; a
 * tune is a lead and a bass voice added together on a grid of eighth notes. Both kinds go through
 * Oscillator and Shape. Each Render seeds its own generator from the clip's name and keeps nothing
 * between calls.
 */
#include "platform/sdl/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mikiri {

namespace {

using W = Wave;

// name, wave, start Hz, end Hz, seconds, {attack, decay, sustain, release}, noise, volume
const Recipe kRecipes[] = {
    {"KatanaClash", W::Square, 1800, 1400, 0.35f, {0.001f, 0.06f, 0.3f, 0.2f}, 0.35f, 0.5f},
    {"Slash", W::Saw, 900, 300, 0.15f, {0.002f, 0.04f, 0.5f, 0.08f}, 0.5f, 0.5f},
    {"SlashHeavy", W::Saw, 420, 90, 0.3f, {0.002f, 0.06f, 0.6f, 0.15f}, 0.5f, 0.6f},
    {"Trumpet", W::Saw, 523, 523, 0.6f, {0.03f, 0.1f, 0.8f, 0.2f}, 0, 0.4f},
    {"Wind", W::Noise, 0, 0, 1.0f, {0.2f, 0.2f, 0.7f, 0.4f}, 1, 0.35f},
    {"Thunder", W::Saw, 80, 40, 1.2f, {0.005f, 0.3f, 0.5f, 0.6f}, 0.8f, 0.7f},
    {"Fire", W::Noise, 0, 0, 0.8f, {0.05f, 0.2f, 0.6f, 0.3f}, 1, 0.4f},
    {"Explosion", W::Square, 120, 30, 0.9f, {0.002f, 0.2f, 0.5f, 0.5f}, 0.7f, 0.7f},
    {"MasicCircleAppear", W::Sine, 300, 1200, 0.8f, {0.1f, 0.2f, 0.7f, 0.3f}, 0, 0.45f},
    {"Gather", W::Sine, 1200, 300, 0.7f, {0.1f, 0.2f, 0.7f, 0.2f}, 0.1f, 0.45f},
    {"ChargeATK", W::Saw, 200, 800, 0.5f, {0.02f, 0.1f, 0.7f, 0.15f}, 0.1f, 0.45f},
    {"ShootingStar", W::Triangle, 2000, 600, 0.6f, {0.005f, 0.1f, 0.6f, 0.3f}, 0.1f, 0.5f},
    {"HighSpeed", W::Saw, 600, 1200, 0.25f, {0.005f, 0.05f, 0.6f, 0.1f}, 0.4f, 0.45f},
    {"Heal", W::Sine, 880, 1320, 0.6f, {0.05f, 0.1f, 0.7f, 0.3f}, 0, 0.45f},
    {"UltraSonic", W::Square, 3000, 2500, 0.4f, {0.01f, 0.05f, 0.6f, 0.15f}, 0, 0.3f},
    {"Scales", W::Square, 1500, 1600, 0.3f, {0.005f, 0.05f, 0.5f, 0.15f}, 0.5f, 0.4f},
    {"Bite", W::Square, 300, 150, 0.15f, {0.002f, 0.03f, 0.6f, 0.08f}, 0.4f, 0.5f},
    {"Flash", W::Triangle, 2500, 1000, 0.25f, {0.002f, 0.05f, 0.5f, 0.15f}, 0.2f, 0.45f},
    {"Zizizi", W::Square, 90, 90, 0.6f, {0.01f, 0.1f, 0.7f, 0.2f}, 0.3f, 0.35f},
    {"Water", W::Sine, 600, 200, 0.4f, {0.01f, 0.1f, 0.6f, 0.2f}, 0.3f, 0.5f},
    {"Splash", W::Sine, 800, 200, 0.5f, {0.005f, 0.1f, 0.5f, 0.3f}, 0.6f, 0.5f},
    {"Jumpatk", W::Triangle, 300, 900, 0.3f, {0.005f, 0.05f, 0.7f, 0.1f}, 0.2f, 0.5f},
    {"Heart", W::Sine, 660, 990, 0.4f, {0.01f, 0.1f, 0.6f, 0.2f}, 0, 0.5f},
    {"Tirin", W::Triangle, 1568, 1568, 0.5f, {0.002f, 0.1f, 0.4f, 0.35f}, 0, 0.5f},
    {"LastATK", W::Saw, 150, 60, 0.8f, {0.005f, 0.2f, 0.6f, 0.4f}, 0.5f, 0.6f},
    {"Shakin1", W::Square, 2000, 3000, 0.2f, {0.001f, 0.04f, 0.4f, 0.12f}, 0.6f, 0.4f},
    {"Shakin2", W::Square, 2600, 3600, 0.25f, {0.001f, 0.04f, 0.4f, 0.15f}, 0.6f, 0.4f},
    {"Incorrect", W::Square, 200, 150, 0.3f, {0.005f, 0.05f, 0.7f, 0.1f}, 0, 0.4f},
    {"JumpATK", W::Triangle, 280, 1000, 0.3f, {0.005f, 0.05f, 0.7f, 0.1f}, 0.3f, 0.5f},
    {"CrossSlash", W::Saw, 1200, 300, 0.25f, {0.002f, 0.05f, 0.5f, 0.12f}, 0.5f, 0.5f},
    {"CrossSmoke", W::Noise, 0, 0, 0.6f, {0.05f, 0.15f, 0.5f, 0.3f}, 1, 0.3f},
    {"SwordRain", W::Triangle, 1800, 900, 0.6f, {0.005f, 0.1f, 0.5f, 0.3f}, 0.3f, 0.45f},
    {"SwordRain2", W::Triangle, 2200, 1200, 0.4f, {0.002f, 0.05f, 0.5f, 0.2f}, 0.4f, 0.45f},
};

// RecipeFor's answer for a name that kRecipes lacks, tune names included: a short falling blip
// instead of silence.
const Recipe kDefault{"", W::Triangle, 660, 520, 0.12f, {0.003f, 0.03f, 0.6f, 0.06f}, 0, 0.45f};

// Eighth notes; 0 rests, -1 holds.
const Tune kTunes[] = {
    {"NBattle",
     150,
     W::Square,
     W::Triangle,
     {69, -1, 72, 74, 76, -1, 74, 72, 71, -1, 67, 71, 74, -1, 72, 71,
      69, -1, 72, 76, 81, -1, 79, 76, 77, 76, 74, 71, 69, -1, -1, 0},
     {45, 45, 57, 45, 45, 45, 57, 45, 43, 43, 55, 43, 43, 43, 55, 43,
      41, 41, 53, 41, 41, 41, 53, 41, 40, 40, 52, 40, 40, 40, 52, 40},
     0.3f},
    {"BBattle",
     170,
     W::Square,
     W::Saw,
     {62, -1, 63, -1, 62, 65, -1, 63, 62, -1, 60, -1, 58, -1, 57, -1,
      62, -1, 63, -1, 66, -1, 65, 63, 62, -1, -1, -1, 0,  57, 58, 61},
     {38, 38, 38, 38, 39, 39, 38, 38, 36, 36, 36, 36, 34, 34, 33, 33},
     0.3f},
    {"Ending",
     96,
     W::Triangle,
     W::Sine,
     {72, -1, 76, 79, 77, -1, 76, 74, 72, -1, 74, 76, 74, -1, -1, 0,
      69, -1, 72, 76, 74, -1, 72, 71, 72, -1, -1, -1, -1, -1, 0,  0},
     {48, -1, 55, -1, 52, -1, 55, -1, 53, -1, 57, -1, 55, -1, 59, -1,
      45, -1, 52, -1, 50, -1, 53, -1, 48, -1, 55, -1, 48, -1, 0,  0},
     0.4f},
    {"Town",
     112,
     W::Triangle,
     W::Triangle,
     {67, -1, 71, 74, 72, -1, 71, 69, 67, -1, 69, 71, 69, -1, -1, 0,
      67, -1, 71, 74, 76, -1, 74, 72, 71, -1, 69, -1, 67, -1, -1, 0},
     {43, -1, 50, -1, 48, -1, 50, -1, 45, -1, 52, -1, 50, -1, 54, -1},
     0.35f},
};

// A fixed generator per sound, so a clip's samples never change between runs.
struct Noise {
  uint32_t state;
  // An xorshift step. A state of 0 would stay 0 and give -1 for ever, so the seed must be nonzero.
  // Dividing by 2^31 and taking 1 away maps the 32-bit state onto -1 to 1.
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.f - 1.f;
  }
};

// FNV-1a over the name's bytes. The cast keeps bytes above 127 from being sign-extended where char
// is signed, so the seed is the same on every platform. The last line keeps a zero away from
// Noise.
uint32_t Hash(std::string_view s) {
  uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h ? h : 1;
}

// One period of a wave at phase 0..1.
float Oscillator(Wave w, float phase, Noise& noise) {
  switch (w) {
    case Wave::Sine:
      return std::sin(2 * std::numbers::pi_v<float> * phase);
    case Wave::Square:
      return phase < 0.5f ? 0.8f : -0.8f;  // squares sound louder than the rest
    case Wave::Saw:
      return 2 * phase - 1;
    case Wave::Triangle:
      return phase < 0.5f ? 4 * phase - 1 : 3 - 4 * phase;
    case Wave::Noise:
      return noise.Next();
  }
  return 0;
}

// The envelope of one sound lasting `total` seconds. When the sound is too short for it the
// parts shrink in proportion.
struct Shape {
  float a, d, r, sustain, total, releaseStart;
  // Shrinking example: parts of 0.02, 0.03 and 0.05 s in a sound of 0.05 s are halved to 0.01,
  // 0.015 and 0.025, so the release begins at 0.025, just as the decay ends.
  Shape(const Envelope& e, float length) : sustain(e.sustain), total(length) {
    a = e.attack;
    d = e.decay;
    r = e.release;
    const float parts = a + d + r;
    if (parts > total && parts > 0) {
      const float k = total / parts;
      a *= k;
      d *= k;
      r *= k;
    }
    releaseStart = total - r;
  }
  // With attack 0.002, decay 0.04, sustain 0.5, release 0.08 and total 0.15 s, the level at 0.022
  // s is 0.75, halfway down the decay; at 0.11 s it is 0.25, halfway through the release. A zero
  // attack or decay is never divided by, as its branch is not entered for t from 0 up.
  float at(float t) const {
    float level;
    if (t < a)
      level = t / a;
    else if (t < a + d)
      level = 1 - (1 - sustain) * (t - a) / d;
    else
      level = sustain;
    if (t > releaseStart && r > 0) level *= std::max(0.f, (total - t) / r);
    return level;
  }
};

// Note 69 is 440 Hz and 12 notes double it: 57 gives 220, 81 gives 880.
float MidiHz(int note) {
  return 440.f * std::exp2((static_cast<float>(note) - 69.f) / 12.f);
}

// Adds one voice of a tune into `out`.
void AddVoice(std::vector<float>& out, const std::vector<int>& notes, Wave wave, float gain,
              int eighth, float rate, Noise& noise) {
  if (notes.empty()) return;
  // `eighth` must be above 0. The buffer sets the length, and a shorter part starts over: a bass
  // of 16 entries plays twice under a melody of 32.
  const size_t slots = out.size() / static_cast<size_t>(eighth);
  const Envelope env{0.005f, 0.08f, 0.7f, 0.03f};
  size_t i = 0;
  while (i < slots) {
    const int note = notes[i % notes.size()];
    // Holds join the note before them, so 69, -1, 72 sounds 69 for two eighths under a single
    // envelope. The bound on `slots` stops a last note from running past the end of the tune.
    size_t length = 1;
    while (i + length < slots && notes[(i + length) % notes.size()] == -1) ++length;
    if (note > 0) {
      const size_t begin = i * static_cast<size_t>(eighth);
      const size_t count = length * static_cast<size_t>(eighth);
      const float step = MidiHz(note) / rate;
      const Shape shape(env, static_cast<float>(count) / rate);
      // Each note starts at phase 0 with its own envelope, which rises from 0 and falls back
      // towards 0, so neighbouring notes meet without a click.
      float phase = 0;
      for (size_t s = 0; s < count && begin + s < out.size(); ++s) {
        const float t = static_cast<float>(s) / rate;
        out[begin + s] += gain * shape.at(t) * Oscillator(wave, phase, noise);
        phase += step;
        // One subtraction is enough while the note's frequency stays below the sample rate.
        if (phase >= 1) phase -= 1;
      }
    }
    i += length;
  }
}

}  // namespace

// Names match exactly, case included: "Jumpatk" and "JumpATK" are two different rows. The
// reference points into a static table, so it stays valid.
const Recipe& RecipeFor(std::string_view clip) {
  for (const Recipe& r : kRecipes)
    if (r.clip == clip) return r;
  return kDefault;
}

const Tune* TuneFor(std::string_view clip) {
  for (const Tune& t : kTunes)
    if (t.clip == clip) return &t;
  return nullptr;
}

std::vector<std::string_view> KnownClips() {
  std::vector<std::string_view> out;
  for (const Recipe& r : kRecipes) out.push_back(r.clip);
  for (const Tune& t : kTunes) out.push_back(t.clip);
  return out;
}

std::vector<float> Render(const Recipe& r, int rate) {
  const size_t count = static_cast<size_t>(std::lround(r.seconds * static_cast<float>(rate)));
  std::vector<float> out(count);
  // The wave and the mixed-in noise draw from this one generator, so changing the number or order
  // of draws changes the samples of a noisy clip.
  Noise noise{Hash(r.clip)};
  const float fr = static_cast<float>(rate);
  const Shape shape(r.envelope, r.seconds);
  // Noise rows have 0 Hz at both ends; a ratio of 1 spares them a division by zero. A slide moves
  // by equal ratios: from 300 to 1200 Hz it passes 600 halfway, not 750.
  const double ratio = r.startHz > 0 && r.endHz > 0 ? double(r.endHz) / r.startHz : 1;
  // The exponential slide as one factor per sample.
  const double perSample = count > 1 ? std::pow(ratio, 1.0 / double(count - 1)) : 1;
  // Kept in double, since the factor is so close to 1 that float rounding, multiplied over
  // thousands of samples, would miss the end pitch.
  double hzNow = r.startHz;
  float phase = 0;
  for (size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / fr;
    const auto hz = static_cast<float>(hzNow);
    hzNow *= perSample;
    float v = Oscillator(r.wave, phase, noise);
    // The weights add up to 1, so the mix stays within the range of its parts: noise 0.35 leaves
    // 0.65 of the wave. A Noise wave is already all noise and skips this.
    if (r.noise > 0 && r.wave != Wave::Noise) v = v * (1 - r.noise) + noise.Next() * r.noise;
    out[i] = std::clamp(r.volume * shape.at(t) * v, -1.f, 1.f);
    phase += hz / fr;
    if (phase >= 1) phase -= std::floor(phase);
  }
  return out;
}

// An eighth note is half a beat, 30 / bpm seconds: 32 entries at 150 bpm last 6.4 s. The rendered
// length can differ slightly, as Render rounds each eighth to whole samples.
float TuneSeconds(const Tune& tune) {
  return static_cast<float>(tune.melody.size()) * 30.f / tune.bpm;
}

std::vector<float> Render(const Tune& tune, int rate) {
  // Whole samples per eighth note, so the loop closes exactly on the grid.
  const int eighth = static_cast<int>(std::lround(30.0 / tune.bpm * rate));
  // The melody alone sets the length. At 44100 Hz and 150 bpm an eighth is 8820 samples, so 32
  // entries make 282240.
  std::vector<float> out(tune.melody.size() * static_cast<size_t>(eighth));
  Noise noise{Hash(tune.clip)};
  AddVoice(out, tune.melody, tune.lead, 0.6f, eighth, static_cast<float>(rate), noise);
  AddVoice(out, tune.bassLine, tune.bass, 0.5f, eighth, static_cast<float>(rate), noise);
  // Clamped only after both voices are in. Their gains add up to 1.1, so a volume of 0.4 peaks at
  // 0.44 at most.
  for (float& s : out) s = std::clamp(s * tune.volume, -1.f, 1.f);
  return out;
}

}  // namespace mikiri
