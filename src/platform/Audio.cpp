/*
 * Passes a source's play and stop calls to the game's audio device, and supplies the device that
 * only records them. A source judges whether it still sounds from the step counter, not by asking
 * the device: Play stores the step at which the clip will end and isPlaying compares against it.
 */
#include "platform/Audio.h"

#include <iterator>

#include "platform/Game.h"

namespace mikiri {

void RecordingAudio::Play(const AudioSource& source, bool oneShot, bool muted) {
  plays_.push_back(
      {source.object().name, source.clip, source.game().time().step(), oneShot, muted});
  if (plays_.size() > kKept) {
    plays_.pop_front();
    ++dropped_;
  }
}

void RecordingAudio::Stop(const AudioSource& source) {
  stops_.emplace_back(source.object().name, source.game().time().step());
  if (stops_.size() > kKept) stops_.pop_front();
}

std::vector<SoundPlay> RecordingAudio::Take() {
  std::vector<SoundPlay> out(std::make_move_iterator(plays_.begin()),
                             std::make_move_iterator(plays_.end()));
  // A fresh deque gives its blocks back; clear() may keep one.
  std::deque<SoundPlay>().swap(plays_);
  return out;
}

void AudioSource::Play() {
  Game& g = game();
  g.audio().Stop(*this);
  g.audio().Play(*this, false, g.muted());
  playing_ = true;
  // Rounded to the nearest step: 0.51 seconds gives 30.6 + 0.5 = 31.1, cut to 31 steps.
  playingUntilStep_ = g.time().step() + static_cast<uint64_t>(clipSeconds * 60.f + 0.5f);
}

void AudioSource::PlayOneShot() {
  Game& g = game();
  g.audio().Play(*this, true, g.muted());
}

void AudioSource::Stop() {
  game().audio().Stop(*this);
  playing_ = false;
}

void AudioSource::Gone() {
  if (playing_ && loop) Stop();
}

bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  return loop || game().time().step() < playingUntilStep_;
}

}  // namespace mikiri
