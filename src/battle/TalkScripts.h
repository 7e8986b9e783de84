#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace mikiri {

// The story talks between the young swordsman and his master, as data. Each talk is a list
// of numbered steps; a press of the talk panel runs the step whose number equals the talk's
// counter. The director (BOperationTalks.cpp) carries them out.

// What a step does besides putting its line up. A step may do several.
enum TalkAction : uint16_t {
  kTalkLineOnly = 0,
  kTalkShowMaster = 1 << 0,        // show "Sisho"
  kTalkTrumpet = 1 << 1,           // play "Trumpet" once
  kTalkTrainingAttack = 1 << 2,    // the training monster attacks; time runs for 1.2 s
  kTalkStepPrompt = 1 << 3,        // show the step prompt "BTalkingRight"
  kTalkHideMaster = 1 << 4,        // hide "Sisho"
  kTalkDance = 1 << 5,             // show "SishoDance" on the stage
  kTalkReview = 1 << 6,            // show the review request "ReviwCanvas"
  kTalkClash = 1 << 7,             // play "KatanaClash" once
  kTalkVanish = 1 << 8,            // the master's animation trigger "vanish"
  kTalkAppear = 1 << 9,            // the master's animation trigger "appear"
  kTalkResume = 1 << 10,           // hide "BTalkingPanel", time scale 1: the fight goes on
  kTalkLearnedPanel = 1 << 11,     // hide "BTalkingPanel", show the skill-learned panel
  kTalkClose = 1 << 12,            // hide "BTalkingPanel", show the clear panel
  kTalkCongratulations = 1 << 13,  // close, the clear panel reading "Congratulations"
};

struct TalkStep {
  int32_t step;
  std::string_view line;  // empty: the line on the panel stays
  int32_t advance;        // added to the talk's counter
  uint16_t actions;       // TalkAction flags
};

// Which counter of the director a talk advances.
enum class TalkCounter : uint8_t { Tutorial, TalkingCount };

struct TalkScript {
  int32_t talkingStage;     // BOperation::TalkingStage that selects it
  std::string_view method;  // the director's method that plays it
  TalkCounter counter;
  std::span<const TalkStep> steps;
};

// The eight talks: the tutorial (0), after the first clear of each area boss (15, 25, 35,
// 45, 55, 65: the ending) and before the last boss (651).
std::span<const TalkScript> TalkScripts();

// The talk for a TalkingStage, or none.
const TalkScript* FindTalk(int32_t talkingStage);
// The step of a talk numbered `counter`, or none: a counter without a step does nothing.
const TalkStep* FindStep(const TalkScript& talk, int32_t counter);

// The clear panel's text after the ending.
inline constexpr std::string_view kCongratulations = "Congratulations";
// What the panel shows before the tutorial's first line.
inline constexpr std::string_view kTalkHint = "（画面をタップすると話が進みます）";
// The skill-learned panel as the Grassland talk leaves it, before its button fills it with
// the lesson.
inline constexpr std::string_view kLearnedPanelTitle = "ボスのスキルをラーニングした！";
inline constexpr std::string_view kLearnedPanelHint = "OKを押して覚えたスキルを確かめよう";

// The tutorial's lesson: the training attack's time and the step prompt's time.
inline constexpr float kLessonSeconds = 1.2f;

}  // namespace mikiri
