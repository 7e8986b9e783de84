#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Resources.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"

namespace mikiri {

class AudioSource;
class Ads;
class BPCondition;
class EStatus;
class Load;
class OpenUrl;
class PStatus;
class SaveJson;
class SpriteRenderer;
struct TalkStep;

// The battle director: one battle from the moment the "Battle" scene opens until the player
// leaves it. It lives on the object tagged "BattleOperation".
//
// Order at the scene's start: the scene puts the player object before the director, so the
// player's PStatus (set up in its Awake) is ready when the director's set-up runs in its own
// Awake. That set-up creates the panels "A", "C", "B", the skill buttons and the first monster
// (tag "Enemy"); the player controller BPCondition does its own set-up in Start, which comes
// after every Awake of the scene.
class BOperation : public Behaviour {
 public:
  // Field layout.
  static constexpr Vec3 kFloorPanelA{-12.13f, -1.37f, 0.5f};
  static constexpr Vec3 kFloorPanelC{-14.13f, -1.37f, 0.5f};
  static constexpr Vec3 kFloorPanelB{-16.13f, -1.37f, 0.5f};
  static constexpr float kFloorPanelTilt = 60;  // degrees about the horizontal axis
  static constexpr Vec2 kFloorPanelSize{2, 2};
  static constexpr Vec2 kSkillButtonPosition[4] = {{360, 100}, {360, 10}, {260, -90}, {170, -90}};
  static constexpr const char* kFloorBuffTemplate = "Prefabs/BIcon/FloorBuff";
  static constexpr const char* kSkillButtonTemplate = "Prefabs/BIcon/SkillButton";
  static constexpr const char* kMonsterTemplate = "Prefabs/Monster/Doragon";

  // The battle's course.
  int32_t MAppearCount = 0;                // monsters placed so far
  int32_t MonsterNum = 0;                  // kind of the current monster
  std::string Monster = kMonsterTemplate;  // the monster template, by its resource path
  Ref<SceneObject> AppearMonster;          // the current monster
  Ref<EStatus> EStatusScript;
  std::vector<Sprite> sprites;  // the enemy sprite sheet loaded for this battle
  Vec3 EnemyPosition{-6, 0, 0};
  int32_t MonsterPowerUp = 0;  // 0, or 2 to 5 on stages 2 to 5 of an area
  float SkillexpUP = 1;        // experience factor of equipped boss skills
  float SkillgoldUP = 1;       // gold factor of equipped boss skills
  int32_t Skill1ID = 0;
  int32_t Skill2ID = 0;
  int32_t Skill3ID = 0;
  int32_t Skill4ID = 0;
  int32_t TalkingStage = 0;  // 0 tutorial; 15 ... 65 after that boss; 651 before the last boss
  int32_t Tutorial = 0;      // line counter of the tutorial
  int32_t TalkingCount = 0;  // line counter of the other talks

  // Found at set-up.
  SceneObject* AudioLisner = nullptr;  // the sound listener; hidden, the game is muted
  SceneObject* dataObj = nullptr;
  SaveJson* SaveJsonScript = nullptr;
  Load* LoadScript = nullptr;
  Ads* AdManagerScript = nullptr;    // none until an ad manager is on the persistent object
  OpenUrl* OpenUrlScript = nullptr;  // the links; the review request opens the store page
  SceneObject* BattleCanvas = nullptr;
  SceneObject* AllSkillButton = nullptr;
  SceneObject* BClearPanel = nullptr;
  SceneObject* StageClearTx = nullptr;  // "StateClearTx"; a Text, "GAME OVER" after a fall
  SceneObject* TownMoveButton = nullptr;
  SceneObject* NextStoryButton = nullptr;
  SceneObject* MovieBox = nullptr;
  SceneObject* Heart = nullptr;
  SceneObject* BCPanel = nullptr;
  SceneObject* BCPanelTx1 = nullptr;
  SceneObject* BCPanelTx2 = nullptr;
  SceneObject* BCPanelButton = nullptr;
  SceneObject* BTalkingPanel = nullptr;
  SceneObject* BTalkingTx = nullptr;
  SceneObject* BTalkingRight = nullptr;
  SceneObject* TalkWindow = nullptr;      // the talk's window with the line, at the bottom
  SceneObject* ClearRewardsTx = nullptr;  // the battle's rewards on the clear panel
  SceneObject* Sisho = nullptr;
  SceneObject* ReviwCanvas = nullptr;
  SceneObject* PauseButton = nullptr;
  SceneObject* StageObj = nullptr;
  SpriteRenderer* Background = nullptr;  // the stage's "background": the area's backdrop
  SceneObject* SishoDance = nullptr;
  SceneObject* AudioBox = nullptr;
  AudioSource* KatanaClash = nullptr;
  AudioSource* Trumpet = nullptr;
  AudioSource* NBattle = nullptr;  // normal battle music, from the battle's start
  AudioSource* BBattle = nullptr;  // last-boss music
  AudioSource* Ending = nullptr;
  SceneObject* Player = nullptr;
  PStatus* PStatusScript = nullptr;
  BPCondition* BPConditionScript = nullptr;

  // Set-up, in the order of the battle's rules (see the .cpp).
  void Awake() override;
  // Sent to the background and back: the game pauses both times.
  void OnApplicationPause(bool paused) override;

  // The next monster, or the clear once the fifth has fallen.
  void MonsterAppear();

  // Skill-learned panel.
  void SkillGetTx();
  void BPanelTxClear();  // its button

  // Exits of the clear panel: each removes the banner and may first show an interstitial.
  void BMapChangeInterstitial();    // "TownMoveButton"
  void BCombatAgainInterstitial();  // "CombatAgainButton"
  void BNextStoryInterstitial();    // "NextStoryButton"
  // The exits themselves: save and switch scene.
  void BMapSceneChange();
  void BCombatAgain();
  void NextStory();

  // Healing video.
  void MoviePreparation6();  // "MovieBox"
  void MovieHeal();          // the video's reward: the ad manager runs it when watched through

  // Pause and time.
  void TimeStop();
  void TimeStopAll();  // "TimeStopButton", and the app going to the background
  void TimeRevive();   // "PauseButton"

  // Talk panel (BOperationTalks.cpp; the lines are in TalkScripts.cpp).
  void TalkingPanelApper();  // shows the panel with the master
  // The panel's button: the next step of the talk that TalkingStage names.
  void TalkingButton();
  void TutoriaTalk();         // 0, counter Tutorial
  void BossSkillGetTalk();    // 15, counter TalkingCount, as are the others
  void FireEndTalk();         // 25
  void WaterEndTalk();        // 35
  void DesertEndTalk();       // 45
  void InfTowerApperTalk();   // 55
  void CongratulationTalk();  // 65, the ending
  void LastBossBattleTalk();  // 651
  // The tutorial's step prompt "BTalkingRight": time runs again for the lesson's 1.2 s, and
  // the player steps right as the training attack reaches him, so the hit is the counter.
  void BTalkingRightButton();
  void ReviwPlease();  // the review request's accept button: the store page
  void TalkEnd();      // its close button: the clear panel
  // The clear panel with its exits; "NextStoryButton" only for a negative stage selector.
  void ShowClearPanel();
  // What this battle has given so far, on the clear panel: experience, gold, daia, levels.
  void ShowRewards();
  std::string RewardsText() const;

 private:
  void SetUpFloorPanels();
  void SetUpSkillButtons();
  void SetUpBossSkillBonuses();
  void PlaceMonster();
  void WishBattleArt();
  void StageClear();
  // Runs an exit at once or behind an interstitial of the given type.
  void LeaveBy(int32_t interstitialType, void (BOperation::*exit)());
  // Gives the ad manager the exits an interstitial's close runs and the video's heal.
  void RegisterAdCalls();
  void Leave(const char* scene);
  // One press of a talk: the step its counter names, with what the step does.
  void PlayTalk(int32_t talkingStage);
  void RunTalkStep(const TalkStep& step);
  // A talk that ends on the clear: a boss skill learned meanwhile is shown first.
  void CloseTalk();
  // The tutorial's lesson.
  void StartTrainingAttack();
  Routine HoldTrainingAttack();
  Routine StepIntoTrainingAttack();
  // An armed hit box of the monster within `margin` of the player's body area.
  bool MonsterAttackWithin(float margin);
  // The step prompt stands over the right button: the talk's window and line go up out of
  // its way while it shows, and back down after.
  void RaiseTalkWindow(bool up);

  bool leaving_ = false;        // an exit was chosen; a second tap must not run another
  bool left_ = false;           // the save is written and the next scene asked for
  bool lessonRunning_ = false;  // the step prompt let time run; it stops again after 1.2 s
  bool paused_ = false;         // the pause cover is up
  bool talkRaised_ = false;     // the talk's window is up, out of the controls' way
  // Where the battle began: what its rewards are counted from.
  int32_t startExp_ = 0, startGold_ = 0, startDaia_ = 0, startLv_ = 0;
  float scaleBeforePause_ = 1;  // what the pause button gives back: 0 in a waiting talk
};

}  // namespace mikiri
