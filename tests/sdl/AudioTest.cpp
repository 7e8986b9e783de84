// The native sound device: sources play, overlap and stop on their own; no device is fine;
// clips are made when first played, once whatever plays them, and sound as their recipes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/Synth.h"
#include "platform/sdl/SdlAudio.h"
#include "sdl/SdlFixture.h"
#include "support/TempDir.h"

namespace mikiri {
namespace {

using test::SdlFixture;

AudioSource& Source(SdlFixture& f, const char* name, const char* clip, bool loop = false) {
  auto& s = f.game.CreateObject(name).AddComponent<AudioSource>();
  s.clip = clip;
  s.loop = loop;
  return s;
}

TEST(SdlAudio, SourcesPlayOverlapAndStopOnTheirOwn) {
  // SDL's dummy driver mixes on its thread like a real one, without hardware.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlFixture f;
  SdlAudio audio(f.log, true, LoadSoundBank(MIKIRI_ASSET_DIR, f.log));
  ASSERT_TRUE(audio.isOpen());
  AudioSource& music = Source(f, "NBattle", "NBattle", true);
  AudioSource& clash = Source(f, "KatanaClash", "KatanaClash");
  AudioSource& odd = Source(f, "Odd", "NotARecipe");

  audio.Play(music, false, false);
  audio.Play(clash, true, false);
  audio.Play(clash, true, false);  // one-shots overlap
  audio.Play(odd, false, false);   // the default recipe
  // The short clips are looked at at once: on a loaded machine the tune, made on a thread
  // of its own, can take longer than they last.
  EXPECT_EQ(audio.PlayingChannels(clash), 2);
  EXPECT_EQ(audio.PlayingChannels(odd), 1);
  audio.Collect(true);
  EXPECT_EQ(audio.PlayingChannels(music), 1);

  audio.Stop(clash);
  EXPECT_EQ(audio.PlayingChannels(clash), 0);
  EXPECT_EQ(audio.PlayingChannels(music), 1) << "stopping one source leaves the others";

  // Muting silences without stopping, so the music goes on when the listener returns.
  audio.Play(clash, true, true);
  EXPECT_TRUE(audio.muted());
  EXPECT_EQ(audio.PlayingChannels(music), 1);
  audio.SetMuted(false);
  EXPECT_FALSE(audio.muted());

  // More sounds than channels: the extra ones are dropped, nothing breaks.
  for (int i = 0; i < SdlAudio::kChannels + 4; ++i) audio.Play(clash, true, false);
  EXPECT_EQ(audio.PlayingChannels(music), 1);
  EXPECT_LE(audio.PlayingChannels(clash), SdlAudio::kChannels - 1);
}

TEST(SdlAudio, WithoutADeviceOrMutedEverythingIsSilentAndSafe) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  for (bool open : {true, false}) {
    SCOPED_TRACE(open ? "no device" : "--mute");
    SdlFixture f;
    SdlAudio audio(f.log, open, LoadSoundBank(MIKIRI_ASSET_DIR, f.log));
    EXPECT_FALSE(audio.isOpen());
    AudioSource& music = Source(f, "NBattle", "NBattle", true);
    audio.Play(music, false, false);
    audio.Play(music, true, false);
    audio.Stop(music);
    audio.SetMuted(true);
    EXPECT_EQ(audio.PlayingChannels(music), 0);
    EXPECT_EQ(f.LogCount("no sound"), open ? 1 : 0);
  }
}

// Samples as the device holds them: each mono sample in every channel.
std::vector<int16_t> DeviceSamples(const std::vector<float>& mono, int channels) {
  std::vector<int16_t> out;
  for (float m : mono)
    for (int c = 0; c < channels; ++c) out.push_back(static_cast<int16_t>(std::lround(m * 32767)));
  return out;
}

// Three tunes of a second (four quarter notes at 240 beats a minute), and two sounds.
SoundBank SmallBank() {
  SoundBank bank;
  for (const char* name : {"TuneA", "TuneB", "TuneC"}) {
    Tune t;
    t.clip = name;
    t.bpm = 240;
    t.melody = {60, -1, 64, -1, 67, -1, 72, -1};
    t.bassLine = {48, -1, -1, -1};
    bank.Add(t);
  }
  for (const char* name : {"Clash", "Bell"}) {
    Recipe r;
    r.clip = name;
    r.seconds = 0.1f;
    r.noise = 0.3f;
    bank.Add(r);
  }
  Recipe gong;
  gong.clip = "Gong";
  gong.seconds = 3;
  bank.Add(gong);
  return bank;
}

TEST(SdlAudio, ClipsAreMadeWhenFirstPlayedAndOnceWhateverPlaysThem) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlFixture f;
  SdlAudio audio(f.log, true, SmallBank());
  ASSERT_TRUE(audio.isOpen());
  EXPECT_EQ(audio.clipsMade(), 0u) << "opening the device makes nothing";
  EXPECT_EQ(audio.clipBytes(), 0u);

  AudioSource& left = Source(f, "Left", "Clash");
  AudioSource& right = Source(f, "Right", "Clash");
  audio.Play(left, true, false);
  audio.Play(right, true, false);
  audio.Play(left, false, false);
  EXPECT_EQ(audio.clipsMade(), 1u) << "one clip for every play of every source naming it";
  ASSERT_NE(audio.SamplesOf("Clash"), nullptr);
  EXPECT_EQ(
      *audio.SamplesOf("Clash"),
      DeviceSamples(Render(SmallBank().RecipeFor("Clash"), audio.rate()), audio.outChannels()));
  EXPECT_EQ(audio.SamplesOf("Bell"), nullptr) << "a clip nothing played is never made";
  EXPECT_EQ(audio.SamplesOf("TuneA"), nullptr);

  // Names without a recipe share the one blip.
  AudioSource& odd = Source(f, "Odd", "NotARecipe");
  AudioSource& other = Source(f, "Other", "NorThis");
  audio.Play(odd, true, false);
  audio.Play(other, true, false);
  EXPECT_EQ(audio.clipsMade(), 2u);
  EXPECT_NE(audio.SamplesOf(""), nullptr);
  EXPECT_EQ(audio.SamplesOf("NotARecipe"), nullptr);
  EXPECT_EQ(audio.tuneBytes(), 0u);
}

TEST(SdlAudio, TunesNotPlayingGoOnceTheTunesKeptPassTheBudget) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlFixture f;
  // One tune and a half: a second one fits only while the first is heard.
  const size_t tune = Render(*SmallBank().TuneFor("TuneA"), 44100).size() * 2 * sizeof(int16_t);
  SdlAudio audio(f.log, true, SmallBank(), tune * 3 / 2);
  ASSERT_TRUE(audio.isOpen());
  ASSERT_EQ(audio.rate(), 44100);
  ASSERT_EQ(audio.outChannels(), 2);
  AudioSource& a = Source(f, "A", "TuneA", true);
  AudioSource& b = Source(f, "B", "TuneB", true);
  AudioSource& c = Source(f, "C", "TuneC", true);
  AudioSource& clash = Source(f, "Clash", "Clash");

  audio.Play(clash, true, false);
  audio.Play(a, false, false);
  audio.Collect(true);
  ASSERT_NE(audio.SamplesOf("TuneA"), nullptr);
  EXPECT_EQ(audio.tuneBytes(), tune);
  const std::vector<int16_t> first = *audio.SamplesOf("TuneA");

  audio.Play(b, false, false);
  audio.Collect(true);
  EXPECT_NE(audio.SamplesOf("TuneA"), nullptr) << "a tune still heard stays, over the budget";
  EXPECT_EQ(audio.tuneBytes(), 2 * tune);

  audio.Stop(a);
  audio.Play(c, false, false);
  audio.Collect(true);
  EXPECT_EQ(audio.SamplesOf("TuneA"), nullptr) << "the tune no longer heard goes";
  EXPECT_NE(audio.SamplesOf("TuneB"), nullptr);
  EXPECT_EQ(audio.tuneBytes(), 2 * tune);

  // Nothing heard: the least recently played goes first, then the next, until it fits.
  audio.Stop(b);
  audio.Stop(c);
  audio.Play(a, false, false);
  audio.Collect(true);
  EXPECT_EQ(audio.clipsMade(), 5u) << "Clash, A, B, C, and A again";
  EXPECT_EQ(audio.SamplesOf("TuneB"), nullptr);
  EXPECT_EQ(audio.SamplesOf("TuneC"), nullptr);
  EXPECT_EQ(audio.tuneBytes(), tune);
  ASSERT_NE(audio.SamplesOf("TuneA"), nullptr);
  EXPECT_EQ(*audio.SamplesOf("TuneA"), first) << "made again, sample for sample the same";
  EXPECT_EQ(audio.PlayingChannels(a), 1);
  EXPECT_NE(audio.SamplesOf("Clash"), nullptr) << "sounds are not the tunes' budget";
}

TEST(SdlAudio, ATunesFirstPlayStartsWhenItIsMadeUnlessStoppedBefore) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlFixture f;
  SdlAudio audio(f.log, true, SmallBank());
  ASSERT_TRUE(audio.isOpen());
  AudioSource& a = Source(f, "A", "TuneA", true);
  AudioSource& b = Source(f, "B", "TuneB", true);
  AudioSource& again = Source(f, "Again", "TuneA", true);
  audio.Play(a, false, false);
  audio.Play(again, false, false);
  audio.Play(b, false, false);
  EXPECT_EQ(audio.ChannelsPlaying(), 0) << "nothing starts before its tune is made";
  audio.Stop(b);
  audio.Collect(true);
  EXPECT_EQ(audio.PlayingChannels(a), 1);
  EXPECT_EQ(audio.PlayingChannels(again), 1);
  EXPECT_EQ(audio.PlayingChannels(b), 0) << "stopped while its tune was made";
  EXPECT_EQ(audio.clipsMade(), 2u) << "TuneA once for both sources, and TuneB";
  EXPECT_EQ(audio.ChannelsPlaying(), 2);
}

TEST(SdlAudio, ALoopEndsWithItsSourceAndASoundThatEndsByItselfPlaysOut) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  enum class End { SceneChange, Destroyed };
  for (End end : {End::SceneChange, End::Destroyed}) {
    SCOPED_TRACE(end == End::SceneChange ? "the scene ends" : "the object is destroyed");
    SdlFixture f;
    SdlAudio audio(f.log, true, SmallBank());
    ASSERT_TRUE(audio.isOpen());
    f.game.services().audio = &audio;
    f.game.RegisterScene("Music", [](Game& game) {
      SceneObject& box = game.CreateObject("Box");
      for (const char* name : {"TuneA", "Gong"}) {
        auto& s = box.AddChild(name).AddComponent<AudioSource>();
        s.clip = name;
        s.loop = true;
      }
    });
    f.game.LoadSceneNow("Music");
    // Something of the game that stays from scene to scene plays its own loop.
    SceneObject& kept = f.game.CreateObject("Kept");
    f.game.DontDestroyOnLoad(kept);
    auto& steady = kept.AddComponent<AudioSource>();
    steady.clip = "TuneB";
    steady.loop = true;
    steady.Play();
    f.game.Find("TuneA")->GetComponent<AudioSource>()->Play();
    f.game.Find("Gong")->GetComponent<AudioSource>()->PlayOneShot();
    audio.Collect(true);
    ASSERT_EQ(audio.ChannelsPlaying(), 3);

    if (end == End::SceneChange) {
      f.game.LoadSceneNow("Empty");
    } else {
      f.game.Destroy(*f.game.Find("Box"));
      f.game.Step();
    }
    EXPECT_EQ(audio.ChannelsPlaying(), 2) << "the loop went with its source, the gong rings on";
    EXPECT_EQ(audio.PlayingChannels(steady), 1);
    f.game.services().audio = &f.audio;
  }
}

// What the device was given while one source played once: SDL's disk driver writes the
// mixed output to a file instead of a sound card.
std::vector<int16_t> PlayedThroughTheDevice(const SoundBank& bank, const char* clip,
                                            std::vector<int16_t>& expected) {
  test::TempDir dir;
  const std::string file = dir.str() + "/out.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    SdlFixture f;
    SdlAudio audio(f.log, true, bank);
    EXPECT_TRUE(audio.isOpen());
    if (!audio.isOpen()) return {};
    const Tune* tune = bank.TuneFor(clip);
    expected = DeviceSamples(
        tune ? Render(*tune, audio.rate()) : Render(bank.RecipeFor(clip), audio.rate()),
        audio.outChannels());
    AudioSource& s = Source(f, clip, clip);
    audio.Play(s, false, false);
    audio.Collect(true);
    for (int i = 0; i < 300 && audio.PlayingChannels(s) > 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(audio.PlayingChannels(s), 0) << "still playing after 3 s";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the last buffers written
  }
  unsetenv("SDL_DISKAUDIOFILE");
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> out(bytes.size() / sizeof(int16_t));
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(int16_t));
  return out;
}

TEST(SdlAudio, WhatPlaysIsTheRecipesSamples) {
  const SoundBank bank = SmallBank();
  for (const char* clip : {"Clash", "NotARecipe", "TuneA"}) {
    SCOPED_TRACE(clip);
    std::vector<int16_t> expected;
    const std::vector<int16_t> out = PlayedThroughTheDevice(bank, clip, expected);
    // Silence until the clip starts on a buffer of the mixer; then the clip, unchanged.
    const auto sound = [](int16_t v) { return v != 0; };
    const auto from = std::find_if(expected.begin(), expected.end(), sound);
    const auto at = std::find_if(out.begin(), out.end(), sound);
    ASSERT_NE(from, expected.end());
    ASSERT_NE(at, out.end()) << "nothing was heard";
    const auto length = expected.end() - from;
    ASSERT_GE(out.end() - at, length) << "the clip was cut short";
    EXPECT_TRUE(std::equal(from, expected.end(), at));
    EXPECT_TRUE(std::all_of(at + length, out.end(), [](int16_t v) { return v == 0; }))
        << "nothing after the clip";
  }
}

}  // namespace
}  // namespace mikiri
