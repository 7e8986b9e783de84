/*
 * Turns a recipe or a tune into a buffer of mono samples, keeping nothing between calls. Both
 * paths seed a noise generator from the clip name, then multiply an oscillator's value by an
 * envelope level and advance a phase kept below 1. A recipe does this in one loop with a sliding
 * pitch. A tune sizes its buffer from the melody, adds the melody and then the bass into it, and
 * applies volume and clamping last, to the sum.
 */
#include "platform/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

namespace mikiri {

namespace {

// A fixed generator per sound, so a clip's samples never change between runs.
struct Noise {
  // Must not start at 0: the shifts and xors would then give 0 for ever.
  uint32_t state;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.f - 1.f;
  }
};

uint32_t Hash(std::string_view s) {
  uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  // Zero is replaced because the result seeds Noise.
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
  Shape(const Envelope& e, float length) : sustain(e.sustain), total(length) {
    a = e.attack;
    d = e.decay;
    r = e.release;
    const float parts = a + d + r;
    // With attack 0.1, decay 0.1 and release 0.2 in a sound of 0.2 s, k is 0.5, so the release
    // starts at 0.1 s.
    if (parts > total && parts > 0) {
      const float k = total / parts;
      a *= k;
      d *= k;
      r *= k;
    }
    releaseStart = total - r;
  }
  float at(float t) const {
    float level;
    // A part of zero length is never entered, so neither division below can be by zero.
    if (t < a)
      level = t / a;
    else if (t < a + d)
      level = 1 - (1 - sustain) * (t - a) / d;
    else
      level = sustain;
    // Scales whatever level was reached, so the fade has no jump at its start.
    if (t > releaseStart && r > 0) level *= std::max(0.f, (total - t) / r);
    return level;
  }
};

// Equal temperament around note 69 at 440 Hz; note 81, an octave up, gives 880.
float MidiHz(int note) {
  return 440.f * std::exp2((static_cast<float>(note) - 69.f) / 12.f);
}

// Adds one voice of a tune into `out`.
void AddVoice(std::vector<float>& out, const std::vector<int>& notes, Wave wave, float gain,
              int eighth, float rate, Noise& noise) {
  if (notes.empty()) return;
  const size_t slots = out.size() / static_cast<size_t>(eighth);
  const Envelope env{0.005f, 0.08f, 0.7f, 0.03f};
  size_t i = 0;
  while (i < slots) {
    const int note = notes[i % notes.size()];
    // Following holds join this note under one envelope: 60, -1, -1, 0 sounds for three eighths,
    // then rests for one. The index wraps, so a hold can carry on into the repeat of a shorter
    // line.
    size_t length = 1;
    while (i + length < slots && notes[(i + length) % notes.size()] == -1) ++length;
    if (note > 0) {
      const size_t begin = i * static_cast<size_t>(eighth);
      const size_t count = length * static_cast<size_t>(eighth);
      const float step = MidiHz(note) / rate;
      const Shape shape(env, static_cast<float>(count) / rate);
      float phase = 0;
      for (size_t s = 0; s < count && begin + s < out.size(); ++s) {
        const float t = static_cast<float>(s) / rate;
        out[begin + s] += gain * shape.at(t) * Oscillator(wave, phase, noise);
        phase += step;
        if (phase >= 1) phase -= 1;
      }
    }
    i += length;
  }
}

}  // namespace

std::vector<float> Render(const Recipe& r, int rate) {
  const size_t count = static_cast<size_t>(std::lround(r.seconds * static_cast<float>(rate)));
  std::vector<float> out(count);
  Noise noise{Hash(r.clip)};
  const float fr = static_cast<float>(rate);
  const Shape shape(r.envelope, r.seconds);
  // A pitch that is not positive has no exponential slide, so the start pitch is then kept
  // throughout.
  const double ratio = r.startHz > 0 && r.endHz > 0 ? double(r.endHz) / r.startHz : 1;
  // The exponential slide as one factor per sample.
  const double perSample = count > 1 ? std::pow(ratio, 1.0 / double(count - 1)) : 1;
  // Kept in double because the factor is multiplied in once per sample and float rounding would
  // build up.
  double hzNow = r.startHz;
  float phase = 0;
  for (size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / fr;
    const auto hz = static_cast<float>(hzNow);
    hzNow *= perSample;
    float v = Oscillator(r.wave, phase, noise);
    if (r.noise > 0 && r.wave != Wave::Noise) v = v * (1 - r.noise) + noise.Next() * r.noise;
    out[i] = std::clamp(r.volume * shape.at(t) * v, -1.f, 1.f);
    phase += hz / fr;
    // Takes off all whole periods, since a pitch above the sample rate advances more than one per
    // sample.
    if (phase >= 1) phase -= std::floor(phase);
  }
  return out;
}

float TuneSeconds(const Tune& tune) {
  return static_cast<float>(tune.melody.size()) * 30.f / tune.bpm;
}

namespace {
// Whole samples per eighth note, so the loop closes exactly on the grid.
int EighthSamples(const Tune& tune, int rate) {
  // At 120 bpm and a rate of 44100 this is 11025 samples.
  return static_cast<int>(std::lround(30.0 / tune.bpm * rate));
}
}  // namespace

size_t TuneSamples(const Tune& tune, int rate) {
  return tune.melody.size() * static_cast<size_t>(EighthSamples(tune, rate));
}

std::vector<float> Render(const Tune& tune, int rate) {
  const int eighth = EighthSamples(tune, rate);
  std::vector<float> out(TuneSamples(tune, rate));
  Noise noise{Hash(tune.clip)};
  AddVoice(out, tune.melody, tune.lead, 0.6f, eighth, static_cast<float>(rate), noise);
  AddVoice(out, tune.bassLine, tune.bass, 0.5f, eighth, static_cast<float>(rate), noise);
  for (float& s : out) s = std::clamp(s * tune.volume, -1.f, 1.f);
  return out;
}

}  // namespace mikiri
