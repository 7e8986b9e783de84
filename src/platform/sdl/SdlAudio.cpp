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

SdlAudio::SdlAudio(Log& log, bool open, SoundBank sounds) : log_(log), sounds_(std::move(sounds)) {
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
  for (const std::string& name : sounds_.Names()) ClipFor(name);
  ClipFor(kDefaultClip);
}

SdlAudio::~SdlAudio() {
  if (!open_) return;
  Mix().HaltChannel(-1);
  // The chunks point into our sample buffers: free them while the buffers still exist.
  for (auto& [name, clip] : clips_) Mix().FreeChunk(clip.chunk);
  Mix().CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlAudio::Clip& SdlAudio::Generate(const std::string& name, const std::vector<float>& mono) {
  Clip& clip = clips_[name];
  clip.samples.resize(mono.size() * static_cast<size_t>(outChannels_));
  for (size_t i = 0; i < mono.size(); ++i) {
    const auto v = static_cast<int16_t>(std::lround(mono[i] * 32767.f));
    for (int c = 0; c < outChannels_; ++c)
      clip.samples[i * static_cast<size_t>(outChannels_) + static_cast<size_t>(c)] = v;
  }
  clip.chunk = Mix().QuickLoad_RAW(reinterpret_cast<Uint8*>(clip.samples.data()),
                                   static_cast<Uint32>(clip.samples.size() * sizeof(int16_t)));
  return clip;
}

SdlAudio::Clip* SdlAudio::ClipFor(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return &it->second;
  if (const Tune* tune = sounds_.TuneFor(name)) return &Generate(name, Render(*tune, rate_));
  const Recipe& recipe = sounds_.RecipeFor(name);
  if (recipe.clip.empty() && !name.empty()) return ClipFor(kDefaultClip);
  return &Generate(name, Render(recipe, rate_));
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
  const bool loop = source.loop && !oneShot;
  const int channel = Mix().PlayChannel(-1, clip->chunk, loop ? -1 : 0);
  if (channel < 0 || channel >= kChannels) return;  // every channel busy: this sound is lost
  Mix().Volume(channel, static_cast<int>(std::clamp(source.volume, 0.f, 1.f) * MIX_MAX_VOLUME));
  owners_[static_cast<size_t>(channel)] = {&source, source.object().id()};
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

}  // namespace mikiri
