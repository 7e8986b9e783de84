#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/Audio.h"
#include "platform/SoundBank.h"

namespace mikiri {

class Log;

// Plays the game's sound sources on SDL's sound device, mixing up to kChannels clips at once
// with SDL_MixAudioFormat on the device's thread. Every clip is the game's own synthesis, in
// the device's format, so no decoding library is needed (SDL2_mixer would bring twenty
// libraries and 4 MiB of memory for codecs never used). A clip is synthesised (see Synth.h) the
// first time something plays it and kept for whatever plays it next: one copy per clip
// name, and every name without a recipe shares the bank's blip. A sound (a fraction of a
// second) is made at once; a tune (seconds of two voices, a few milliseconds to make) on a
// thread of its own, and its first play starts when it is ready (Collect), a few
// milliseconds late, which the device's own 23 ms buffer hides, rather than holding up a
// frame. Before a tune is made, those not playing go, the least recently played first,
// until the new one fits the budget with the rest; a tune asked for again is made again,
// sample for sample the same. With no sound device, or made silent, it plays nothing and
// never fails.
//
// The device's thread only mixes the voices set here under its lock; it never sees the
// game. The tune maker's only sees the tune it makes.
class SdlAudio : public AudioDevice {
 public:
  static constexpr int kChannels = 32;
  // Bytes of tune samples kept beyond the tunes heard: none, as a tune is made again on the
  // maker's thread in a few milliseconds, off the frame, and each weighs up to 1.6 MiB.
  static constexpr size_t kTuneBudget = 0;

  // `open` false (--mute) never touches the sound device.
  SdlAudio(Log& log, bool open, SoundBank sounds, size_t tuneBudget = kTuneBudget);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void Play(const AudioSource& source, bool oneShot, bool muted) override;
  void Stop(const AudioSource& source) override;
  // Hands the tunes made since the last call to the device and starts the plays that waited
  // for them (the window calls it every frame). With `wait`, first waits for every tune
  // being made (tests, measurements).
  void Collect(bool wait = false);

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
    bool tune = false;
    uint64_t lastPlayed = 0;  // the count of plays when it last started
  };
  // What a channel plays, read and written under the device's lock: the device's thread
  // moves `at` on and ends a voice that does not loop.
  struct Voice {
    const int16_t* samples = nullptr;  // null: the channel is free
    size_t count = 0;
    size_t at = 0;
    bool loop = false;
    int volume = 0;  // 0 to SDL_MIX_MAXVOLUME
  };
  static void Fill(void* self, uint8_t* stream, int bytes);  // the device's callback
  int PlayChannel(const Clip& clip, bool loop, int volume);  // the channel, or -1: all busy
  void Halt(int channel);
  bool ChannelPlaying(int channel) const;
  // Who started what plays on a channel, so that Stop never cuts another source's sound
  // after the channel was reused, and no tune still heard is let go.
  struct Owner {
    const AudioSource* source = nullptr;
    uint64_t object = 0;
    const Clip* clip = nullptr;
  };
  // A play of a tune still being made.
  struct Waiting {
    const AudioSource* source = nullptr;
    uint64_t object = 0;
    std::string clip;
    bool loop = false;
    int volume = 0;
  };
  // A tune on the maker's thread; `samples` and `done` are under the lock.
  struct Making {
    std::string name;
    Tune tune;
    size_t bytes = 0;
    std::vector<int16_t> samples;
    bool done = false;
  };

  Clip& Keep(const std::string& name, std::vector<int16_t> samples, bool tune);
  std::vector<int16_t> DeviceSamples(const std::vector<float>& mono) const;
  size_t BytesFor(size_t monoSamples) const;
  Clip* ClipFor(const std::string& name);
  // Puts a tune on the maker's thread; false when there is no such thread (a page without
  // threads), and the tune is made where it is asked for.
  bool MakeLater(const std::string& name, const Tune& tune);
  void Work();
  void Start(Clip& clip, const AudioSource* source, uint64_t object, bool loop, int volume);
  // Lets go of the tunes not playing, least recently played first, until the tunes kept,
  // those being made and `coming` more bytes fit the budget.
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
  uint32_t device_ = 0;  // SDL_AudioDeviceID
  std::array<Voice, kChannels> voices_{};
  int master_ = 128;  // SDL_MIX_MAXVOLUME, or 0 while muted; under the device's lock
  std::map<std::string, Clip, std::less<>> clips_;
  std::array<Owner, kChannels> owners_{};
  uint64_t made_ = 0;
  uint64_t plays_ = 0;
  size_t effectBytes_ = 0;
  size_t tuneBytes_ = 0;
  // The tune maker. The game's thread alone touches `making_`, `waiting_` and
  // `comingBytes_`; the two threads share the rest under `mutex_`.
  std::vector<std::shared_ptr<Making>> making_;
  std::vector<Waiting> waiting_;
  size_t comingBytes_ = 0;
  bool noMaker_ = false;  // the thread could not be started: tunes are made in place
  std::mutex mutex_;
  std::condition_variable wake_;  // a tune to make, or the end
  std::condition_variable done_;  // a tune made
  std::deque<std::shared_ptr<Making>> queue_;
  bool quit_ = false;
  std::thread maker_;
};

}  // namespace mikiri
