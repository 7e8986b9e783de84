// The story talks and the tutorial: the talk panel's button plays the talk that TalkingStage
// names, one step per press, from the scripts in TalkScripts.cpp.
#include <vector>

#include "ads/OpenUrl.h"
#include "battle/BOperation.h"
#include "battle/TalkScripts.h"
#include "enemy/BAniCollider.h"
#include "enemy/EStatus.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Contacts.h"
#include "platform/Game.h"
#include "platform/Ui.h"
#include "player/BPCondition.h"

namespace mikiri {

namespace {

void Show(SceneObject* o, bool shown) {
  if (o) o->SetActive(shown);
}

void SetText(SceneObject* o, std::string_view text) {
  if (!o) return;
  if (auto* t = o->GetComponent<Text>()) t->text = std::string(text);
}

void Trigger(SceneObject* o, const char* trigger) {
  if (!o) return;
  if (auto* a = o->GetComponent<Animator>()) a->SetTrigger(trigger);
}

// The training attack is held this far short of the player's body when it would otherwise
// land before the prompt: the ring stops right in front of him, in plain sight.
constexpr float kHoldMargin = 0.25f;

}  // namespace

void BOperation::TalkingPanelApper() {
  Show(BTalkingPanel, true);
  Show(Sisho, true);
}

void BOperation::TalkingButton() {
  switch (TalkingStage) {
    case 0:
      TutoriaTalk();
      break;
    case 15:
      BossSkillGetTalk();
      break;
    case 25:
      FireEndTalk();
      break;
    case 35:
      WaterEndTalk();
      break;
    case 45:
      DesertEndTalk();
      break;
    case 55:
      InfTowerApperTalk();
      break;
    case 65:
      CongratulationTalk();
      break;
    case 651:
      LastBossBattleTalk();
      break;
    default:
      break;
  }
}

void BOperation::TutoriaTalk() {
  // While the prompt's time runs the lesson is under way: the master's praise waits until
  // the counter is over and time has stopped again.
  if (lessonRunning_) return;
  PlayTalk(0);
}

void BOperation::BossSkillGetTalk() {
  PlayTalk(15);
}

void BOperation::FireEndTalk() {
  PlayTalk(25);
}

void BOperation::WaterEndTalk() {
  PlayTalk(35);
}

void BOperation::DesertEndTalk() {
  PlayTalk(45);
}

void BOperation::InfTowerApperTalk() {
  PlayTalk(55);
}

void BOperation::CongratulationTalk() {
  PlayTalk(65);
}

void BOperation::LastBossBattleTalk() {
  PlayTalk(651);
}

void BOperation::PlayTalk(int32_t talkingStage) {
  const TalkScript* talk = FindTalk(talkingStage);
  if (!talk) return;
  int32_t& counter = talk->counter == TalkCounter::Tutorial ? Tutorial : TalkingCount;
  const TalkStep* step = FindStep(*talk, counter);
  if (!step) return;
  if (!step->line.empty()) SetText(BTalkingTx, step->line);
  counter += step->advance;
  RunTalkStep(*step);
}

void BOperation::RunTalkStep(const TalkStep& step) {
  const uint16_t a = step.actions;
  if (a & kTalkShowMaster) Show(Sisho, true);
  if ((a & kTalkTrumpet) && Trumpet) Trumpet->PlayOneShot();
  if ((a & kTalkClash) && KatanaClash) KatanaClash->PlayOneShot();
  if (a & kTalkHideMaster) Show(Sisho, false);
  if (a & kTalkDance) Show(SishoDance, true);
  if (a & kTalkVanish) Trigger(Sisho, "vanish");
  if (a & kTalkAppear) Trigger(Sisho, "appear");
  if (a & kTalkTrainingAttack) StartTrainingAttack();
  if (a & kTalkStepPrompt) {
    Show(BTalkingRight, true);
    RaiseTalkWindow(true);
  }
  if (a & kTalkReview) Show(ReviwCanvas, true);
  if (a & kTalkResume) {
    Show(BTalkingPanel, false);
    game().SetTimeScale(1);
  }
  if (a & kTalkLearnedPanel) {
    // The panel as the talk leaves it; its button fills it with the lesson.
    Show(BTalkingPanel, false);
    SetText(BCPanelTx1, kLearnedPanelTitle);
    SetText(BCPanelTx2, kLearnedPanelHint);
    for (SceneObject* o : {BCPanel, BCPanelTx1, BCPanelTx2, BCPanelButton}) Show(o, true);
  }
  if (a & kTalkCongratulations) SetText(StageClearTx, kCongratulations);
  if (a & (kTalkClose | kTalkCongratulations)) CloseTalk();
}

void BOperation::CloseTalk() {
  Show(BTalkingPanel, false);
  // The boss of this clear may have taught its skill; the talk came first, the lesson
  // follows, and its panel's button brings the clear panel.
  if (BPConditionScript->SkillGet > 0)
    SkillGetTx();
  else
    ShowClearPanel();
}

// ---- the tutorial's lesson ----

// Step 13: the training monster attacks and time runs for 1.2 s, then stops with the attack
// on its way. Its ring may reach the player sooner than that; then time stops just before
// it lands, so that nothing hits him before the master has told him what to do.
void BOperation::StartTrainingAttack() {
  if (EStatusScript) {
    if (EStatusScript->EAnimator) EStatusScript->EAnimator->SetTrigger("EATK");
    if (EStatusScript->ESkill1) EStatusScript->ESkill1();
  }
  game().SetTimeScale(1);
  Invoke(&BOperation::TimeStop, kLessonSeconds, "TimeStop");
  StartRoutine(HoldTrainingAttack(), "HoldTrainingAttack");
}

Routine BOperation::HoldTrainingAttack() {
  co_await WaitUntil([this] { return Tutorial > 14 || MonsterAttackWithin(kHoldMargin); });
  if (Tutorial > 14) co_return;  // the prompt came first and takes the lesson on
  CancelInvoke("TimeStop");
  TimeStop();
}

// The prompt stands for the right button the master names: time runs for another 1.2 s and
// the player steps right as the attack reaches him, inside the step's brief invincibility,
// so the hit becomes the counter every time.
void BOperation::BTalkingRightButton() {
  if (TalkingStage != 0 || Tutorial != 14 || !BTalkingRight->activeSelf()) return;
  game().SetTimeScale(1);
  CancelInvoke("TimeStop");  // the attack's own stop, if it has not come yet
  lessonRunning_ = true;
  Invoke(
      [this] {
        lessonRunning_ = false;
        TimeStop();
      },
      kLessonSeconds, "TimeStop");
  Show(BTalkingRight, false);
  RaiseTalkWindow(false);
  Tutorial += 1;
  StartRoutine(StepIntoTrainingAttack(), "StepIntoTrainingAttack");
}

void BOperation::RaiseTalkWindow(bool up) {
  if (up == talkRaised_) return;
  talkRaised_ = up;
  // From the bottom of the screen to its top: the controls below show again.
  constexpr float kRaise = 292;
  for (SceneObject* o : {TalkWindow, BTalkingTx})
    if (auto* rect = o ? o->GetComponent<RectTransform>() : nullptr)
      rect->anchoredPosition.y += up ? kRaise : -kRaise;
}

Routine BOperation::StepIntoTrainingAttack() {
  // Positions are those of the last step's moves, which the next contact test uses: a step
  // taken as soon as the hit box touches the body is under way when the touch counts.
  if (!MonsterAttackWithin(0))
    co_await WaitUntil([this] { return !lessonRunning_ || MonsterAttackWithin(0); });
  if (!lessonRunning_) co_return;
  BPConditionScript->PAdvansPosition();
}

bool BOperation::MonsterAttackWithin(float margin) {
  if (!EStatusScript) return false;
  SceneObject* bodyObject = game().FindWithTag("PlayerCollider");
  auto* body = bodyObject ? bodyObject->GetComponent<TriggerArea>() : nullptr;
  if (!body || !body->enabled) return false;
  TriggerArea::World reach = body->world();
  reach.half = reach.half + Vec2{margin, margin};
  reach.r += margin;
  for (BAniCollider* hit :
       {EStatusScript->ES1BAniColliderScript, EStatusScript->ES2BAniColliderScript,
        EStatusScript->ES3BAniColliderScript}) {
    if (!hit || hit->attackhash > 0 || !hit->object().activeInHierarchy()) continue;
    std::vector<TriggerArea*> areas;
    hit->object().GetComponentsInChildren<TriggerArea>(areas);
    for (TriggerArea* area : areas)
      if (area->enabled && TriggerArea::Overlaps(area->world(), reach)) return true;
  }
  return false;
}

// ---- the review request ----

void BOperation::ReviwPlease() {
  if (OpenUrlScript) OpenUrlScript->OpenStorePage();
}

void BOperation::TalkEnd() {
  Show(ReviwCanvas, false);
  CloseTalk();
}

}  // namespace mikiri
