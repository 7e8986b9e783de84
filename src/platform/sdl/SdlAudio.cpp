/*
 * Turns named recipes and tunes into 16-bit samples, keeps them in `clips_` and mixes them into
 * the device's buffers. Play starts a kept clip at once, makes an effect on the spot, or queues a
 * tune for the maker's thread, whose result a later Collect keeps and starts. Fill, on the
 * device's thread, works on `voices_` and `master_`, guarded by the device's lock; `mutex_` guards
 * the queue, `quit_` and the results of jobs. Voices point into the kept samples, so a clip must
 * be halted before it is erased.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <system_error>
#include <utility>

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Synth.h"
#include "platform/sdl/Threads.h"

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
  // 44.1 kHz stereo, 16 bits, 1024 frames (23 ms) a buffer; SDL converts for a device that
  // wants something else.
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudio::Fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    log_.Info("no sound device, playing silent: {}", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  rate_ = have.freq;
  outChannels_ = have.channels;
  open_ = true;
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
  if (maker_.joinable()) {
    {
      // Set under the mutex so that the maker cannot miss it between testing its condition and
      // sleeping. A tune being rendered is finished first; those still queued are dropped.
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    maker_.join();
  }
  if (!open_) return;
  // The voices point into our sample buffers: the device stops before they go.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Fill(void* self, uint8_t* stream, int bytes) {
  auto& audio = *static_cast<SdlAudio*>(self);
  SDL_memset(stream, 0, static_cast<size_t>(bytes));  // silence, in signed 16 bits
  // Counted over all channels: 1024 stereo frames are 4096 bytes, so 2048 samples.
  const size_t wanted = static_cast<size_t>(bytes) / sizeof(int16_t);
  for (Voice& v : audio.voices_) {
    size_t filled = 0;
    // A looping clip can wrap within one buffer: with 1500 samples and 2048 wanted, it gives 1500,
    // then 548 from its start. A voice that ends is cleared, which stops the loop and frees the
    // channel.
    while (v.samples && filled < wanted) {
      const size_t n = std::min(wanted - filled, v.count - v.at);
      // Muted, the clips go on as if heard (a tune comes back where it would be).
      const int volume = v.volume * audio.master_ / SDL_MIX_MAXVOLUME;
      if (volume > 0)
        SDL_MixAudioFormat(stream + filled * sizeof(int16_t),
                           reinterpret_cast<const Uint8*>(v.samples + v.at), AUDIO_S16SYS,
                           static_cast<Uint32>(n * sizeof(int16_t)), volume);
      filled += n;
      v.at += n;
      if (v.at == v.count) {
        if (v.loop)
          v.at = 0;
        else
          v = {};
      }
    }
  }
}

// Takes the lowest free channel. The voice borrows the clip's samples without copying them, so
// they must stay put until it ends or is halted.
int SdlAudio::PlayChannel(const Clip& clip, bool loop, int volume) {
  SDL_LockAudioDevice(device_);
  int channel = -1;
  for (int c = 0; c < kChannels && channel < 0; ++c)
    if (!voices_[static_cast<size_t>(c)].samples) {
      voices_[static_cast<size_t>(c)] = {clip.samples.data(), clip.samples.size(), 0, loop, volume};
      channel = c;
    }
  SDL_UnlockAudioDevice(device_);
  return channel;
}

void SdlAudio::Halt(int channel) {
  SDL_LockAudioDevice(device_);
  voices_[static_cast<size_t>(channel)] = {};
  SDL_UnlockAudioDevice(device_);
}

// True can be out of date at once, as Fill may end the voice; false holds until the game's thread
// starts another.
bool SdlAudio::ChannelPlaying(int channel) const {
  SDL_LockAudioDevice(device_);
  const bool playing = voices_[static_cast<size_t>(channel)].samples != nullptr;
  SDL_UnlockAudioDevice(device_);
  return playing;
}

std::vector<int16_t> SdlAudio::DeviceSamples(const std::vector<float>& mono) const {
  const auto channels = static_cast<size_t>(outChannels_);
  std::vector<int16_t> samples(mono.size() * channels);
  int16_t* out = samples.data();
  for (const float m : mono) {
    // Rounded half away from zero, as std::lround does, without its call per sample (exact:
    // the float's value plus a half is exact in a double).
    const double x = static_cast<double>(m * 32767.f);
    // A sample of 0.5 gives 16383.5 and so 16384; -0.5 gives -16384. The same value goes to every
    // channel.
    const auto v = static_cast<int16_t>(x < 0 ? x - 0.5 : x + 0.5);
    for (size_t c = 0; c < channels; ++c) *out++ = v;
  }
  return samples;
}

// Adds the bytes without taking off an earlier clip's, so `name` must not be kept already: callers
// look in `clips_` first, and MakeLater allows one job a name.
SdlAudio::Clip& SdlAudio::Keep(const std::string& name, std::vector<int16_t> samples, bool tune) {
  Clip& clip = clips_[name];
  clip.tune = tune;
  clip.samples = std::move(samples);
  (tune ? tuneBytes_ : effectBytes_) += clip.samples.size() * sizeof(int16_t);
  ++made_;
  return clip;
}

size_t SdlAudio::BytesFor(size_t monoSamples) const {
  return monoSamples * static_cast<size_t>(outChannels_) * sizeof(int16_t);
}

// Looks among the kept clips, then the tunes, then the recipes. A tune is rendered here on the
// caller's thread, which Play lets happen only when MakeLater declines.
SdlAudio::Clip* SdlAudio::ClipFor(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return &it->second;
  if (const Tune* tune = sounds_.TuneFor(name)) {
    // Room first, so that the tunes kept never pass the budget by the new one.
    FitTunes(BytesFor(TuneSamples(*tune, rate_)));
    return &Keep(name, DeviceSamples(Render(*tune, rate_)), true);
  }
  const Recipe& recipe = sounds_.RecipeFor(name);
  if (recipe.clip.empty() && !name.empty()) return ClipFor(kDefaultClip);
  return &Keep(name, DeviceSamples(Render(recipe, rate_)), false);
}

bool SdlAudio::MakeLater(const std::string& name, const Tune& tune) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  noMaker_ = true;  // a page without threads
#endif
  if (noMaker_) return false;
  for (const auto& m : making_)
    if (m->name == name) return true;
  if (!maker_.joinable()) {
    try {
      maker_ = std::thread([this] { Work(); });
    } catch (const std::system_error& e) {
      log_.Info("sound: tunes made as they play ({})", e.what());
      noMaker_ = true;
      return false;
    }
  }
  auto job = std::make_shared<Making>();
  job->name = name;
  job->tune = tune;
  job->bytes = BytesFor(TuneSamples(tune, rate_));
  // Done before the job's bytes join `comingBytes_`, or they would be counted twice.
  FitTunes(job->bytes);
  comingBytes_ += job->bytes;
  making_.push_back(job);
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void SdlAudio::Work() {
  MarkBackground();
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
    if (quit_) return;
    std::shared_ptr<Making> job = std::move(queue_.front());
    queue_.pop_front();
    // Unlocked while rendering, so that the game's thread can queue and collect meanwhile. `rate_`
    // and `outChannels_` are set before this thread starts and do not change.
    lock.unlock();
    std::vector<int16_t> samples = DeviceSamples(Render(job->tune, rate_));
    lock.lock();
    job->samples = std::move(samples);
    job->done = true;
    done_.notify_all();
  }
}

void SdlAudio::Collect(bool wait) {
  if (making_.empty()) return;
  std::vector<std::shared_ptr<Making>> ready;
  {
    std::unique_lock lock(mutex_);
    if (wait)
      done_.wait(lock, [this] {
        return std::all_of(making_.begin(), making_.end(), [](const auto& m) { return m->done; });
      });
    // Finished jobs are taken out under the lock and handled after it; the maker no longer touches
    // a job's samples once `done` is set.
    for (auto it = making_.begin(); it != making_.end();) {
      if ((*it)->done) {
        ready.push_back(std::move(*it));
        it = making_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const auto& job : ready) {
    comingBytes_ -= job->bytes;
    Clip& clip = Keep(job->name, std::move(job->samples), true);
    for (auto it = waiting_.begin(); it != waiting_.end();) {
      if (it->clip == job->name) {
        Start(clip, it->source, it->object, it->loop, it->volume);
        it = waiting_.erase(it);
      } else {
        ++it;
      }
    }
  }
}

// An owner entry stays behind when a clip ends by itself, so the channel must also still be
// playing.
bool SdlAudio::Playing(const Clip& clip) const {
  for (int c = 0; c < kChannels; ++c)
    if (owners_[static_cast<size_t>(c)].clip == &clip && ChannelPlaying(c)) return true;
  return false;
}

void SdlAudio::FitTunes(size_t coming) {
  // With a budget of 5 MiB, 3 kept, 1 being made and 2 coming, 6 is over and a tune goes. A budget
  // of 0 drops every tune not playing. A tune made but never started has `lastPlayed` 0 and goes
  // first.
  while (tuneBytes_ + comingBytes_ + coming > tuneBudget_) {
    auto oldest = clips_.end();
    for (auto it = clips_.begin(); it != clips_.end(); ++it) {
      const Clip& c = it->second;
      if (!c.tune || Playing(c)) continue;
      if (oldest == clips_.end() || c.lastPlayed < oldest->second.lastPlayed) oldest = it;
    }
    if (oldest == clips_.end()) return;  // every other tune is heard now
    Clip& gone = oldest->second;
    for (int c = 0; c < kChannels; ++c)
      if (owners_[static_cast<size_t>(c)].clip == &gone) {
        Halt(c);  // ended already (it is not heard), but its voice must not outlive it
        owners_[static_cast<size_t>(c)] = {};
      }
    tuneBytes_ -= gone.samples.size() * sizeof(int16_t);
    clips_.erase(oldest);
  }
}

const std::vector<int16_t>* SdlAudio::SamplesOf(std::string_view clip) const {
  auto it = clips_.find(clip);
  return it == clips_.end() ? nullptr : &it->second.samples;
}

// The id tells apart a source that came to lie at the address of a gone one. The stored pointer is
// only compared, never followed.
bool SdlAudio::Owns(int channel, const AudioSource& source) const {
  const Owner& o = owners_[static_cast<size_t>(channel)];
  return o.source == &source && o.object == source.object().id() && ChannelPlaying(channel);
}

void SdlAudio::Start(Clip& clip, const AudioSource* source, uint64_t object, bool loop,
                     int volume) {
  // An empty looping clip would keep Fill going round for ever.
  if (clip.samples.empty()) return;
  clip.lastPlayed = ++plays_;
  const int channel = PlayChannel(clip, loop, volume);
  if (channel < 0) return;  // every channel busy: this sound is lost
  owners_[static_cast<size_t>(channel)] = {source, object, &clip};
}

void SdlAudio::Play(const AudioSource& source, bool oneShot, bool muted) {
  // Only turns muting on, even without a device; turning it off is left to SetMuted.
  if (muted) SetMuted(true);
  if (!open_) return;
  // Comes first, so that a tune just finished is found in `clips_` below.
  Collect();
  const bool loop = source.loop && !oneShot;
  const int volume = static_cast<int>(std::clamp(source.volume, 0.f, 1.f) * SDL_MIX_MAXVOLUME);
  if (!clips_.count(source.clip))
    if (const Tune* tune = sounds_.TuneFor(source.clip); tune && MakeLater(source.clip, *tune)) {
      waiting_.push_back({&source, source.object().id(), source.clip, loop, volume});
      return;
    }
  if (Clip* clip = ClipFor(source.clip)) Start(*clip, &source, source.object().id(), loop, volume);
}

void SdlAudio::Stop(const AudioSource& source) {
  if (!open_) return;
  // A tune still being made is then kept when ready, but not started for this source.
  std::erase_if(waiting_, [&](const Waiting& w) {
    return w.source == &source && w.object == source.object().id();
  });
  for (int c = 0; c < kChannels; ++c)
    if (Owns(c, source)) {
      Halt(c);
      owners_[static_cast<size_t>(c)] = {};
    }
}

void SdlAudio::SetMuted(bool muted) {
  if (muted == muted_) return;
  muted_ = muted;
  if (!open_) return;
  SDL_LockAudioDevice(device_);
  master_ = muted ? 0 : SDL_MIX_MAXVOLUME;
  SDL_UnlockAudioDevice(device_);
}

int SdlAudio::PlayingChannels(const AudioSource& source) const {
  int n = 0;
  for (int c = 0; open_ && c < kChannels; ++c)
    if (Owns(c, source)) ++n;
  return n;
}

int SdlAudio::ChannelsPlaying() const {
  int n = 0;
  // Each channel is locked by itself, so the count is no snapshot of one moment.
  for (int c = 0; open_ && c < kChannels; ++c)
    if (ChannelPlaying(c)) ++n;
  return n;
}

}  // namespace mikiri
