// The native sound device: sources play, overlap and stop on their own; no device is fine.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sdl/SdlAudio.h"
#include "sdl/SdlFixture.h"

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
  EXPECT_EQ(audio.PlayingChannels(music), 1);
  EXPECT_EQ(audio.PlayingChannels(clash), 2);
  EXPECT_EQ(audio.PlayingChannels(odd), 1);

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

}  // namespace
}  // namespace mikiri
