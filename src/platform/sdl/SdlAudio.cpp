#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Synth.h"
#include "platform/sdl/MediaLibs.h"

namespace mikiri {

namespace {
// The default recipe is shared by every name without one of its own.
constexpr const char* kDefaultClip = "";
}  // namespace

SdlAudio::SdlAudio(Log& log, bool open, SoundBank sounds, size_t tuneBudget)
    : log_(log), sounds_(std::move(sounds)), tuneBudget_(tuneBudget) {
  if (!open) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_.Info("no sound: {}", SDL_GetError());
    return;
  }
  if (Mix().OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    log_.Info("no sound device, playing silent: {}", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Uint16 format = 0;
  Mix().QuerySpec(&rate_, &format, &outChannels_);
  if (format != AUDIO_S16SYS || rate_ <= 0 || outChannels_ <= 0) {
    log_.Info("sound device format not supported, playing silent");
    Mix().CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  Mix().AllocateChannels(kChannels);
}

SdlAudio::~SdlAudio() {
  if (!open_) return;
  Mix().HaltChannel(-1);
  // The chunks point into our sample buffers: free them while the buffers still exist.
  for (auto& [name, clip] : clips_) Mix().FreeChunk(clip.chunk);
  Mix().CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlAudio::Clip& SdlAudio::Generate(const std::string& name, const std::vector<float>& mono,
                                   bool tune) {
  Clip& clip = clips_[name];
  clip.tune = tune;
  const auto channels = static_cast<size_t>(outChannels_);
  clip.samples.resize(mono.size() * channels);
  int16_t* out = clip.samples.data();
  for (const float m : mono) {
    // Rounded half away from zero, as std::lround does, without its call per sample (exact:
    // the float's value plus a half is exact in a double).
    const double x = static_cast<double>(m * 32767.f);
    const auto v = static_cast<int16_t>(x < 0 ? x - 0.5 : x + 0.5);
    for (size_t c = 0; c < channels; ++c) *out++ = v;
  }
  clip.chunk = Mix().QuickLoad_RAW(reinterpret_cast<Uint8*>(clip.samples.data()),
                                   static_cast<Uint32>(clip.samples.size() * sizeof(int16_t)));
  (tune ? tuneBytes_ : effectBytes_) += clip.samples.size() * sizeof(int16_t);
  ++made_;
  return clip;
}

size_t SdlAudio::BytesFor(size_t monoSamples) const {
  return monoSamples * static_cast<size_t>(outChannels_) * sizeof(int16_t);
}

SdlAudio::Clip* SdlAudio::ClipFor(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return &it->second;
  if (const Tune* tune = sounds_.TuneFor(name)) {
    // Room first, so that the tunes kept never pass the budget by the new one.
    FitTunes(BytesFor(TuneSamples(*tune, rate_)));
    return &Generate(name, Render(*tune, rate_), true);
  }
  const Recipe& recipe = sounds_.RecipeFor(name);
  if (recipe.clip.empty() && !name.empty()) return ClipFor(kDefaultClip);
  return &Generate(name, Render(recipe, rate_), false);
}

bool SdlAudio::Playing(const Clip& clip) const {
  for (int c = 0; c < kChannels; ++c)
    if (owners_[static_cast<size_t>(c)].clip == &clip && Mix().Playing(c)) return true;
  return false;
}

void SdlAudio::FitTunes(size_t coming) {
  while (tuneBytes_ + coming > tuneBudget_) {
    auto oldest = clips_.end();
    for (auto it = clips_.begin(); it != clips_.end(); ++it) {
      const Clip& c = it->second;
      if (!c.tune || Playing(c)) continue;
      if (oldest == clips_.end() || c.lastPlayed < oldest->second.lastPlayed) oldest = it;
    }
    if (oldest == clips_.end()) return;  // every other tune is heard now
    Clip& gone = oldest->second;
    for (Owner& o : owners_)
      if (o.clip == &gone) o.clip = nullptr;
    Mix().FreeChunk(gone.chunk);
    tuneBytes_ -= gone.samples.size() * sizeof(int16_t);
    clips_.erase(oldest);
  }
}

const std::vector<int16_t>* SdlAudio::SamplesOf(std::string_view clip) const {
  auto it = clips_.find(clip);
  return it == clips_.end() ? nullptr : &it->second.samples;
}

bool SdlAudio::Owns(int channel, const AudioSource& source) const {
  const Owner& o = owners_[static_cast<size_t>(channel)];
  return o.source == &source && o.object == source.object().id() && Mix().Playing(channel);
}

void SdlAudio::Play(const AudioSource& source, bool oneShot, bool muted) {
  if (muted) SetMuted(true);
  if (!open_) return;
  Clip* clip = ClipFor(source.clip);
  if (!clip || !clip->chunk) return;
  clip->lastPlayed = ++plays_;
  const bool loop = source.loop && !oneShot;
  const int channel = Mix().PlayChannel(-1, clip->chunk, loop ? -1 : 0);
  if (channel < 0 || channel >= kChannels) return;  // every channel busy: this sound is lost
  Mix().Volume(channel, static_cast<int>(std::clamp(source.volume, 0.f, 1.f) * MIX_MAX_VOLUME));
  owners_[static_cast<size_t>(channel)] = {&source, source.object().id(), clip};
}

void SdlAudio::Stop(const AudioSource& source) {
  if (!open_) return;
  for (int c = 0; c < kChannels; ++c)
    if (Owns(c, source)) {
      Mix().HaltChannel(c);
      owners_[static_cast<size_t>(c)] = {};
    }
}

void SdlAudio::SetMuted(bool muted) {
  if (muted == muted_) return;
  muted_ = muted;
  if (open_) Mix().MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
}

int SdlAudio::PlayingChannels(const AudioSource& source) const {
  int n = 0;
  for (int c = 0; open_ && c < kChannels; ++c)
    if (Owns(c, source)) ++n;
  return n;
}

int SdlAudio::ChannelsPlaying() const {
  return open_ ? Mix().Playing(-1) : 0;
}

}  // namespace mikiri
