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

// Plays the game's sound sources through SDL2_mixer. A clip is synthesised (see Synth.h) the
// first time something plays it and kept for whatever plays it next: one copy per clip
// name, and every name without a recipe shares the bank's blip. Tunes are long (one loop
// is seconds of two voices): before a tune is made, those not playing go, the least
// recently played first, until the new one fits the budget with the rest; a tune asked
// for again is made again, sample for sample the same. With no sound device, or made
// silent, it plays nothing and never fails.
//
// The mixer's thread only mixes the chunks handed to it here; it never sees the game.
class SdlAudio : public AudioDevice {
 public:
  static constexpr int kChannels = 32;
  // Bytes of tune samples kept: any area's battle tune and the town's (at most 3.1 MiB at
  // 44.1 kHz stereo), so going from the map to battles and back makes each tune once.
  static constexpr size_t kTuneBudget = 7u << 19;

  // `open` false (--mute) never touches the sound device.
  SdlAudio(Log& log, bool open, SoundBank sounds, size_t tuneBudget = kTuneBudget);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void Play(const AudioSource& source, bool oneShot, bool muted) override;
  void Stop(const AudioSource& source) override;

  // Silences everything (the listener hidden, or --mute) without stopping what plays.
  void SetMuted(bool muted);
  bool muted() const { return muted_; }
  bool isOpen() const { return open_; }
  // Channels now playing something of this source, or anything at all (tests).
  int PlayingChannels(const AudioSource& source) const;
  int ChannelsPlaying() const;
  // Samples per second and channels of the device, when open.
  int rate() const { return rate_; }
  int outChannels() const { return outChannels_; }

  // What is kept (tests, measurements): the clips synthesised since the device opened, the
  // samples of a clip made and kept (nullptr when there is none now; a name without a
  // recipe is kept as the blip, under the empty name), and the bytes of samples kept.
  uint64_t clipsMade() const { return made_; }
  const std::vector<int16_t>* SamplesOf(std::string_view clip) const;
  size_t clipBytes() const { return effectBytes_ + tuneBytes_; }
  size_t tuneBytes() const { return tuneBytes_; }

 private:
  struct Clip {
    std::vector<int16_t> samples;  // interleaved, in the device's layout
    Mix_Chunk* chunk = nullptr;
    bool tune = false;
    uint64_t lastPlayed = 0;  // the count of plays when it last started
  };
  // Who started what plays on a channel, so that Stop never cuts another source's sound
  // after the mixer reused the channel, and no tune still heard is let go.
  struct Owner {
    const AudioSource* source = nullptr;
    uint64_t object = 0;
    const Clip* clip = nullptr;
  };

  Clip& Generate(const std::string& name, const std::vector<float>& mono, bool tune);
  size_t BytesFor(size_t monoSamples) const;
  Clip* ClipFor(const std::string& name);
  // Lets go of the tunes not playing, least recently played first, until the tunes kept
  // and `coming` more bytes fit the budget.
  void FitTunes(size_t coming);
  bool Playing(const Clip& clip) const;
  bool Owns(int channel, const AudioSource& source) const;

  Log& log_;
  SoundBank sounds_;
  size_t tuneBudget_;
  bool open_ = false;
  bool muted_ = false;
  int rate_ = 0;
  int outChannels_ = 0;
  std::map<std::string, Clip, std::less<>> clips_;
  std::array<Owner, kChannels> owners_{};
  uint64_t made_ = 0;
  uint64_t plays_ = 0;
  size_t effectBytes_ = 0;
  size_t tuneBytes_ = 0;
};

}  // namespace mikiri
