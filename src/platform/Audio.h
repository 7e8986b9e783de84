#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/SceneObject.h"

namespace mikiri {

class AudioSource;

// What actually makes sound. Headless it only records; natively it mixes clips.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual void Play(const AudioSource& source, bool oneShot, bool muted) = 0;
  virtual void Stop(const AudioSource& source) = 0;
};

struct SoundPlay {
  std::string source;  // the sound source's object name
  std::string clip;
  uint64_t step;
  bool oneShot;
  bool muted;
};

// Records plays and stops with their step: sound schedules become testable. Only what has
// not been taken is kept, and of that only the latest kKept, so a game that runs for
// thousands of battles without anyone reading the record stays the same size.
class RecordingAudio : public AudioDevice {
 public:
  static constexpr size_t kKept = 1024;

  void Play(const AudioSource& source, bool oneShot, bool muted) override;
  void Stop(const AudioSource& source) override;
  // Plays since the last call (at most the latest kKept), oldest first.
  std::vector<SoundPlay> Take();
  // Plays left out of Take because more than kKept came between two calls.
  uint64_t dropped() const { return dropped_; }
  // The latest kKept sources stopped, by object name, with the step (a Play that restarts a
  // source stops it first, so it shows here too).
  const std::deque<std::pair<std::string, uint64_t>>& stops() const { return stops_; }

 private:
  std::deque<SoundPlay> plays_;
  std::deque<std::pair<std::string, uint64_t>> stops_;
  uint64_t dropped_ = 0;
};

class AudioSource : public Component {
 public:
  std::string clip;  // the sound's name; generated natively from a recipe of that name
  bool loop = false;
  bool playOnAwake = false;
  float volume = 1;
  float clipSeconds = 1;  // length of the clip, for isPlaying

  void Play();         // restarts this source
  void PlayOneShot();  // overlaps with what already plays
  void Stop();
  bool isPlaying() const;

 private:
  friend class Game;
  // Its object is going (destroyed, or its scene ended): a loop it plays stops, as nothing
  // could stop it afterwards; a sound that ends by itself plays out.
  void Gone();

  uint64_t playingUntilStep_ = 0;
  bool playing_ = false;
};

// Its object hidden, every sound of the game is muted.
class AudioListener : public Component {};

}  // namespace mikiri
