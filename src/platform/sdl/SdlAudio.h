#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Audio.h"
#include "platform/SoundBank.h"

struct Mix_Chunk;

namespace mikiri {

class Log;

// Plays the game's sound sources through SDL2_mixer. Every clip of the bank is synthesised
// when the device opens (see Synth.h); a clip name without a recipe gets the bank's blip.
// With no sound device, or made silent, it plays nothing and never fails.
//
// The mixer's thread only mixes the chunks handed to it here; it never sees the game.
class SdlAudio : public AudioDevice {
 public:
  static constexpr int kChannels = 32;

  // `open` false (--mute) never touches the sound device.
  SdlAudio(Log& log, bool open, SoundBank sounds);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void Play(const AudioSource& source, bool oneShot, bool muted) override;
  void Stop(const AudioSource& source) override;

  // Silences everything (the listener hidden, or --mute) without stopping what plays.
  void SetMuted(bool muted);
  bool muted() const { return muted_; }
  bool isOpen() const { return open_; }
  // Channels now playing something of this source (tests).
  int PlayingChannels(const AudioSource& source) const;
  // Samples per second and channels of the device, when open.
  int rate() const { return rate_; }

 private:
  struct Clip {
    std::vector<int16_t> samples;  // interleaved, in the device's layout
    Mix_Chunk* chunk = nullptr;
  };
  // Who started what plays on a channel, so that Stop never cuts another source's sound
  // after the mixer reused the channel.
  struct Owner {
    const AudioSource* source = nullptr;
    uint64_t object = 0;
  };

  Clip& Generate(const std::string& name, const std::vector<float>& mono);
  Clip* ClipFor(const std::string& name);
  bool Owns(int channel, const AudioSource& source) const;

  Log& log_;
  SoundBank sounds_;
  bool open_ = false;
  bool muted_ = false;
  int rate_ = 0;
  int outChannels_ = 0;
  std::map<std::string, Clip, std::less<>> clips_;
  std::array<Owner, kChannels> owners_{};
};

}  // namespace mikiri
