#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Resources.h"
#include "platform/SceneObject.h"

namespace mikiri {

class AudioSource;
class BattleAds;
class BPCondition;
class EStatus;
class Load;
class OpenUrl;
class PStatus;
class SaveJson;
class SpriteRenderer;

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
  BattleAds* AdManagerScript = nullptr;  // none until an ad manager is on the persistent object
  OpenUrl* OpenUrlScript = nullptr;      // the links; the review request opens the store page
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

  // The story talks are played by TalkingButton, which forwards each press of the talk panel
  // to this action. The talk scripts attach it; while it is empty the battle never opens the
  // talk panel (nobody could advance it): a clear that would start a talk shows the clear
  // panel at once, and the tutorial and the last boss are fought without their talks.
  std::function<void()> TalkingButtonAction;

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
  void MovieHeal();          // called by the ad manager when the video was watched

  // Pause and time.
  void TimeStop();
  void TimeStopAll();  // "TimeStopButton", and the app going to the background
  void TimeRevive();   // "PauseButton"

  // Talk panel.
  void TalkingPanelApper();  // shows the panel with the master
  void TalkingButton();      // the panel's button
  // The clear panel with its exits; "NextStoryButton" only for a negative stage selector.
  void ShowClearPanel();

 private:
  void SetUpFloorPanels();
  void SetUpSkillButtons();
  void SetUpBossSkillBonuses();
  void PlaceMonster();
  void StageClear();
  // Runs an exit at once or behind an interstitial of the given type.
  void LeaveBy(int32_t interstitialType, void (BOperation::*exit)());
  void Leave(const char* scene);
  bool talksAttached() const { return static_cast<bool>(TalkingButtonAction); }

  bool leaving_ = false;  // an exit was chosen; a second tap must not run another
  bool left_ = false;     // the save is written and the next scene asked for
};

}  // namespace mikiri
