/*
 * Keeps the fixed data of the enemies' sounds: two names for each sound player and a timed list of
 * cues for each enemy sound. The small builder functions make the cues, the cue arrays string them
 * together, and one table joins each array to its sound and a name. The three lookup functions at
 * the end index these tables directly with the enum's value, so table order has to equal enum
 * order. Everything is constexpr and lives as long as the program, and nothing in the code plays a
 * sound itself.
 */
#include <array>
#include <cstddef>

#include "enemy/EnemyEffects.h"

namespace mikiri {
namespace {

using P = SoundPlayer;
using Op = SoundCue::Op;

// A cue has a player field even when it only waits, so SlashHeavy fills it here; the number of
// seconds is what counts in this cue.
constexpr SoundCue W(float s) {
  return {Op::Wait, s, P::SlashHeavy};
}
// The time is 0, so the cue falls at the moment the waits before it have run out; two of these in
// a row fall together.
constexpr SoundCue Play(P p) {
  return {Op::Play, 0, p};
}
// Ends a player started by an earlier cue of the same schedule; like a play, it takes no time of
// its own.
constexpr SoundCue Stop(P p) {
  return {Op::Stop, 0, p};
}

// Indexed by SoundPlayer, so a new player needs its name at the same position as in the enum. Only
// the size is fixed by the type: one name too many fails to compile, but one too few leaves an
// empty name at the end.
constexpr std::array<std::string_view, kSoundPlayerCount> kFieldNames = {
    "SlashHeavy", "UltraSonic",  "Wind",   "Scales",  "Bite",      "Explosion",
    "Trumpet",    "Flash",       "Fire",   "Zizizi",  "Water",     "Splash",
    "Jumpatk",    "MasicCircle", "Gather", "Thunder", "Chargeatk", "ShootingStar"};
// Same order as kFieldNames. The two tables differ in two places, "MasicCircleAppear" for
// MasicCircle and "ChargeATK" for Chargeatk, so one can't stand in for the other.
constexpr std::array<std::string_view, kSoundPlayerCount> kChildNames = {
    "SlashHeavy", "UltraSonic",
    "Wind",       "Scales",
    "Bite",       "Explosion",
    "Trumpet",    "Flash",
    "Fire",       "Zizizi",
    "Water",      "Splash",
    "Jumpatk",    "MasicCircleAppear",
    "Gather",     "Thunder",
    "ChargeATK",  "ShootingStar"};

// Each schedule is its timed sequence step by step: waits in seconds, then one-shots.
constexpr SoundCue kUltrasonic[] = {W(0.2f), Play(P::UltraSonic)};
constexpr SoundCue kSonicStraight[] = {W(0.2f), Play(P::SlashHeavy)};
// A wait counts from the cue before it, not from the start: the slashes fall at 0.2 s and 0.4 s.
constexpr SoundCue kSonicTwo[] = {W(0.2f), Play(P::SlashHeavy), W(0.2f), Play(P::SlashHeavy)};
constexpr SoundCue kSonicThree[] = {W(0.2f), Play(P::SlashHeavy), W(0.2f), Play(P::SlashHeavy),
                                    W(0.2f), Play(P::SlashHeavy)};
constexpr SoundCue kScales[] = {W(0.2f), Play(P::Scales)};
constexpr SoundCue kWind[] = {W(0.2f), Play(P::Wind)};
// Tighter than kSonicThree after the same start: 0.2, 0.3 and 0.4 s instead of 0.2, 0.4 and 0.6 s.
constexpr SoundCue kContinuity[] = {W(0.2f), Play(P::SlashHeavy), W(0.1f), Play(P::SlashHeavy),
                                    W(0.1f), Play(P::SlashHeavy)};
constexpr SoundCue kBite[] = {W(0.2f), Play(P::Bite)};
// The explosion starts at 0.8 s and is cut at 1.1 s, so no more than 0.3 s of it is heard.
constexpr SoundCue kExplode[] = {W(0.8f), Play(P::Explosion), W(0.3f), Stop(P::Explosion)};
// The trumpet sounds at 0.2 s, then the flashes come in pairs 0.2 s apart: 2.0 and 2.2, 2.8 and
// 3.0, 3.7 and 3.9 s.
constexpr SoundCue kTrumpet[] = {W(0.2f), Play(P::Trumpet), W(1.8f), Play(P::Flash),
                                 W(0.2f), Play(P::Flash),   W(0.6f), Play(P::Flash),
                                 W(0.2f), Play(P::Flash),   W(0.7f), Play(P::Flash),
                                 W(0.2f), Play(P::Flash)};
constexpr SoundCue kBigCyclone[] = {W(1.0f), Play(P::Wind)};
// Starts at once without a wait. At 0.5 s Zizizi is stopped first and Fire follows with no wait
// between, so one sound takes over from the other.
constexpr SoundCue kFire[] = {Play(P::Zizizi), W(0.5f), Stop(P::Zizizi), Play(P::Fire)};
// The zero wait adds no time, but it is still a step of the schedule.
constexpr SoundCue kFireBall[] = {W(0.0f), Play(P::Fire)};
// With no wait between the two plays, fire and wind sound together at 0.2 s.
constexpr SoundCue kFireCyclone[] = {W(0.2f), Play(P::Fire), Play(P::Wind)};
constexpr SoundCue kSori[] = {W(0.2f), Play(P::Trumpet), W(1.8f), Play(P::Explosion)};
// Six fires at an even 0.5 s, from 0.5 s to 3.0 s.
constexpr SoundCue kFireBless[] = {W(0.5f), Play(P::Fire), W(0.5f), Play(P::Fire),
                                   W(0.5f), Play(P::Fire), W(0.5f), Play(P::Fire),
                                   W(0.5f), Play(P::Fire), W(0.5f), Play(P::Fire)};
// Two rounds of fire and then explosion 0.8 s later: 0.2 and 1.0 s, then 2.4 and 3.2 s.
constexpr SoundCue kFireFall[] = {W(0.2f), Play(P::Fire), W(0.8f), Play(P::Explosion),
                                  W(1.4f), Play(P::Fire), W(0.8f), Play(P::Explosion)};
constexpr SoundCue kWaterBless[] = {W(0.5f), Play(P::Water)};
constexpr SoundCue kBSplash[] = {Play(P::Jumpatk), W(1.4f), Play(P::Splash)};
constexpr SoundCue kWaterfall[] = {W(0.2f), Play(P::Water), W(1.0f), Play(P::Water)};
constexpr SoundCue kBubble[] = {W(0.2f), Play(P::Jumpatk)};
// The second jump is quicker than the first: jump at 0 and splash at 1.4 s, then jump at 1.8 and
// splash at 2.4 s.
constexpr SoundCue kBTwoSplash[] = {Play(P::Jumpatk), W(1.4f), Play(P::Splash), W(0.4f),
                                    Play(P::Jumpatk), W(0.6f), Play(P::Splash)};
// After the trumpet, eleven Jumpatk sounds follow every 0.2 s, the first at 0.5 s and the last at
// 2.5 s.
constexpr SoundCue kAnchor[] = {
    Play(P::Trumpet), W(0.5f), Play(P::Jumpatk), W(0.2f), Play(P::Jumpatk), W(0.2f),
    Play(P::Jumpatk), W(0.2f), Play(P::Jumpatk), W(0.2f), Play(P::Jumpatk), W(0.2f),
    Play(P::Jumpatk), W(0.2f), Play(P::Jumpatk), W(0.2f), Play(P::Jumpatk), W(0.2f),
    Play(P::Jumpatk), W(0.2f), Play(P::Jumpatk), W(0.2f), Play(P::Jumpatk)};
// The circle sounds at 0, the gathering at 1.0 s and the three thunders at 2.5, 3.0 and 3.5 s.
constexpr SoundCue kMSander[] = {Play(P::MasicCircle), W(1.0f), Play(P::Gather),  W(1.5f),
                                 Play(P::Thunder),     W(0.5f), Play(P::Thunder), W(0.5f),
                                 Play(P::Thunder)};
constexpr SoundCue kRockCenter[] = {W(0.2f), Play(P::Bite), W(0.7f), Play(P::Explosion)};
constexpr SoundCue kBlade[] = {W(0.2f), Play(P::SlashHeavy)};
constexpr SoundCue kDCyclone[] = {W(0.2f), Play(P::Wind)};
// Three bites at 0.2, 0.4 and 0.6 s, answered by three explosions at 1.4, 1.6 and 1.8 s.
constexpr SoundCue kRockThree[] = {W(0.2f), Play(P::Bite),      W(0.2f), Play(P::Bite),
                                   W(0.2f), Play(P::Bite),      W(0.8f), Play(P::Explosion),
                                   W(0.2f), Play(P::Explosion), W(0.2f), Play(P::Explosion)};
constexpr SoundCue kGDasher[] = {Play(P::Zizizi),    W(0.8f), Play(P::Explosion), W(0.6f),
                                 Play(P::Explosion), W(0.6f), Play(P::Explosion)};
constexpr SoundCue kSakuraSlash[] = {W(0.5f), Play(P::Chargeatk)};
constexpr SoundCue kSander[] = {W(0.5f),          Play(P::Thunder), W(0.5f),
                                Play(P::Thunder), W(0.5f),          Play(P::Thunder)};
// The waits add up to 4.0 s before the shooting star: 1.8 s to the gathering, then 2.2 s more.
constexpr SoundCue kHotoke[] = {Play(P::Trumpet), W(1.8f), Play(P::Gather), W(2.2f),
                                Play(P::ShootingStar)};
constexpr SoundCue kSanderBall[] = {W(0.4f), Play(P::MasicCircle), W(1.2f), Play(P::Thunder),
                                    W(0.1f), Play(P::Thunder),     W(0.1f), Play(P::Thunder)};
// One thunder at 0.2 s, then a quick burst at 1.0, 1.1 and 1.2 s.
constexpr SoundCue kSanderFall[] = {W(0.2f), Play(P::Thunder), W(0.8f), Play(P::Thunder),
                                    W(0.1f), Play(P::Thunder), W(0.1f), Play(P::Thunder)};
constexpr SoundCue kRainbow[] = {Play(P::MasicCircle), W(1.0f), Play(P::ShootingStar)};
// One slash at once, then five in a burst from 0.6 s to 1.0 s.
constexpr SoundCue kDarkSlash[] = {Play(P::SlashHeavy), W(0.6f), Play(P::SlashHeavy), W(0.1f),
                                   Play(P::SlashHeavy), W(0.1f), Play(P::SlashHeavy), W(0.1f),
                                   Play(P::SlashHeavy), W(0.1f), Play(P::SlashHeavy)};
// The circle at 0.2 s leads the three ultrasonic sounds by 2.2 s; they fall at 2.4, 2.9 and 3.4 s.
constexpr SoundCue kDarkRay[] = {W(0.2f), Play(P::MasicCircle), W(2.2f), Play(P::UltraSonic),
                                 W(0.5f), Play(P::UltraSonic),  W(0.5f), Play(P::UltraSonic)};
constexpr SoundCue kDarkFall[] = {W(0.2f), Play(P::Bite), W(0.8f), Play(P::UltraSonic)};
constexpr SoundCue kDarkZ[] = {Play(P::SlashHeavy), W(0.1f), Play(P::SlashHeavy), W(0.1f),
                               Play(P::SlashHeavy)};
constexpr SoundCue kBlackHoll[] = {Play(P::UltraSonic), W(0.2f), Play(P::Gather), W(0.4f),
                                   Play(P::Gather)};
constexpr SoundCue kKensi[] = {W(0.5f), Play(P::Chargeatk)};

using S = EnemySound;
// In EnemySound order.
constexpr std::array<SoundSchedule, kEnemySoundCount> kSchedules = {{
    {S::UltrasonicAudio, "UltrasonicAudioTime", kUltrasonic},
    {S::SonicStraightAudio, "SonicStraightAudioTime", kSonicStraight},
    {S::SonicTwoAudio, "SonicTwoAudioTime", kSonicTwo},
    {S::SonicThreeAudio, "SonicThreeAudioTime", kSonicThree},
    {S::ScalesAudio, "ScalesAudioTime", kScales},
    {S::WindAudio, "WindAudioTime", kWind},
    {S::ContinuityAudio, "ContinuityAudioTime", kContinuity},
    {S::BiteAudio, "BiteAudioTime", kBite},
    {S::ExplodeAudio, "ExplodeAudioTime", kExplode},
    {S::TrumpetAudio, "TrumpetAudioTime", kTrumpet},
    {S::BigCycloneAudio, "BigCycloneAudioTime", kBigCyclone},
    {S::FireAudio, "FireAudioTime", kFire},
    {S::FireBallAudio, "FireBallAudioTime", kFireBall},
    {S::FireCycloneAudio, "FireCycloneAudioTime", kFireCyclone},
    {S::SoriAudio, "SoriAudioTime", kSori},
    {S::FireBlessAudio, "FireBlessAudioTime", kFireBless},
    {S::FireFallAudio, "FireFallAudioTime", kFireFall},
    {S::WaterBlessAudio, "WaterBlessAudioTime", kWaterBless},
    {S::BSplashAudio, "BSplashAudioTime", kBSplash},
    {S::WaterfallAudio, "WaterfallAudioTime", kWaterfall},
    {S::BubbleAudio, "BubbleAudioTime", kBubble},
    {S::BTwoSplashAudio, "BTwoSplashAudioTime", kBTwoSplash},
    {S::AnchorAudio, "AnchorAudioTime", kAnchor},
    {S::MSanderAudio, "MsanderAudioTime", kMSander},
    {S::RockCenterAudio, "RockCenterAudioTime", kRockCenter},
    {S::BladeAudio, "BladeAudioTime", kBlade},
    {S::DCycloneAudio, "DCycloneAudioTime", kDCyclone},
    {S::RockThreeAudio, "RockThreeAudioTime", kRockThree},
    {S::GDasherAudio, "GDasherAudioTime", kGDasher},
    {S::SakuraSlashAudio, "SakuraSlashAudioTime", kSakuraSlash},
    {S::SanderAudio, "SanderAudioTime", kSander},
    {S::HotokeAudio, "HotokeAudioTime", kHotoke},
    {S::SanderBallAudio, "SanderBallAudioTime", kSanderBall},
    {S::SanderFallAudio, "SanderFallAudioTime", kSanderFall},
    {S::RainbowAudio, "RainbowAudioTime", kRainbow},
    {S::DarkSlashAudio, "DarkSlashAudioTime", kDarkSlash},
    {S::DarkRayAudio, "DarkRayAudioTime", kDarkRay},
    {S::DarkFallAudio, "DarkFallAudioTime", kDarkFall},
    {S::DarkZAudio, "DarkZAudioTime", kDarkZ},
    {S::BlackHollAudio, "BlackHollAudioTime", kBlackHoll},
    {S::KensiAudio, "KensiAudioTime", kKensi},
}};

// Compares each row's own sound with its position. A swapped row, or one left out in the middle,
// puts some row at an index that isn't its sound's value and makes this false.
constexpr bool InOrder() {
  for (size_t i = 0; i < kSchedules.size(); ++i)
    if (static_cast<size_t>(kSchedules[i].sound) != i) return false;
  return true;
}
// Turns a wrong order into a build error; without it ScheduleOf would quietly return another
// sound's cues.
static_assert(InOrder(), "schedules must follow EnemySound order");

}  // namespace

// The view points at a string literal, so it stays valid for good. The index isn't checked: the
// player has to be a real enumerator below kSoundPlayerCount.
std::string_view FieldName(SoundPlayer player) {
  return kFieldNames[static_cast<size_t>(player)];
}
std::string_view AudioChildName(SoundPlayer player) {
  return kChildNames[static_cast<size_t>(player)];
}

// Returns a reference into the constant table, so callers may keep it. As with the names, the
// sound has to be a real enumerator.
const SoundSchedule& ScheduleOf(EnemySound sound) {
  return kSchedules[static_cast<size_t>(sound)];
}

}  // namespace mikiri
