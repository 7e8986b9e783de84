#pragma once

#include <array>
#include <cstdint>

#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace mikiri {

class AudioSource;
class Bind;
class MGacha;
class ParticleEffect;
class Ads;
class BSkillDisp;
class Image;
class Load;
class SaveJson;
class Text;

// The town map between battles: the controller of the "Map" scene, on its camera (tagged
// "MainCamera"). The map is one wide picture with the six areas side by side; choosing an
// area moves the camera to that area's position. Over it lies one screen of panels, one shown
// at a time: the stage selection, the skill and buff panels of the loadout, the gacha, the
// tower's floor list and the video panel, with the bottom menu bar under all of them.
//
// Everything is set up in Awake from the save: the scene is built whole first, so every
// object named below exists; the lists fill themselves when they are first shown.
class MDisplay : public Behaviour {
 public:
  // Camera positions of the areas, Grassland to Darkness, and one arrow step.
  static constexpr Vec3 StageTenPosition{-100, -20, -10};
  static constexpr Vec3 StageTwentyPosition{-70, -20, -10};
  static constexpr Vec3 StageThirtyPosition{-40, -20, -10};
  static constexpr Vec3 StageFortyPosition{-10, -20, -10};
  static constexpr Vec3 StageFiftyPosition{20, -20, -10};
  static constexpr Vec3 StageSixtyPosition{50, -20, -10};
  static constexpr Vec3 MovementDistance{30, 0, 0};
  // The gacha's training ground, where the camera goes while a draw is shown.
  static constexpr Vec3 GachaPosition{104.7474f, -20.41295f, -10};

  // The persistent object and what it carries.
  SceneObject* DataObject = nullptr;
  SaveJson* SaveJsonScript = nullptr;
  Load* LoadScript = nullptr;
  Ads* AdManagerScript = nullptr;  // none until an ad manager is on the persistent object
  SceneObject* MainCamera = nullptr;
  SceneObject* MapCanvas = nullptr;

  // Progress, copied from the save at set-up.
  float Lv = 0;         // internal level
  float DispLv = 0;     // shown level, Lv - 9
  float NextLvExp = 0;  // experience missing to the next level
  int32_t CStage = 0;   // highest stage cleared
  int32_t NStage = 0;   // stage chosen (the last one played at set-up)
  int32_t NDifficulty = 0;
  // Highest unlocked difficulty of every campaign stage, 11 to 65 in order (the fields aa ...
  // fe: area a to f, stage a to e), copies of SaveDataValue[3] to SaveDataValue[32].
  std::array<int32_t, 30> StageCaps{};
  int32_t CStageChoice = 1;  // progress band 1 to 7

  // The loadout: SkillIDs in the four skill slots and on panels A, C, B.
  int32_t Skill1No = 0, Skill2No = 0, Skill3No = 0, Skill4No = 0;
  int32_t AdvanceBuffNo = 0, CenterBuffNo = 0, BackBuffNo = 0;
  // The slot that the next list choice fills; at most one is set.
  bool Skill1Change = false, Skill2Change = false, Skill3Change = false, Skill4Change = false;
  bool AdvanceBuffChange = false, CenterBuffChange = false, BackBuffChange = false;
  bool SkillBuffDescription = false;    // a slot button is held
  float SkillBuffDescriptionCount = 0;  // for this long (scaled seconds)
  int32_t SkillBuffDescriptionNo = 0;   // 1 to 4 skill slots, 5 front, 6 centre, 7 back

  // Sounds under the camera's "AudioBox".
  SceneObject* AudioBox = nullptr;
  AudioSource* Town = nullptr;  // the map music
  AudioSource* Heart = nullptr;
  AudioSource* KatanaClash = nullptr;
  AudioSource* Tirin = nullptr;
  AudioSource* LastATK = nullptr;
  AudioSource* Shakin1 = nullptr;
  AudioSource* Shakin2 = nullptr;
  AudioSource* Incorrect = nullptr;

  // Stage selection.
  SceneObject* OnpuObjMovie = nullptr;  // "Onpu", the marker over the video box
  SceneObject* StageObject = nullptr;   // "StageButtonObject"
  SceneObject* RightArrow = nullptr;
  SceneObject* LeftArrow = nullptr;
  std::array<SceneObject*, 5> Stage{};  // "Stage1" to "Stage5"
  SceneObject* AreaTx = nullptr;        // the area's name
  SceneObject* PlayerState = nullptr;
  Text* StateTx = nullptr;
  SceneObject* PlayerGD = nullptr;
  Text* GDTx = nullptr;
  SceneObject* MovieBox = nullptr;
  SceneObject* DifficultyPanelBackButton = nullptr;
  SceneObject* DifficultyPanel = nullptr;
  Text* DifficultyTitleTx = nullptr;
  std::array<SceneObject*, 4> Difficulty{};  // "Difficulty1" to "Difficulty4"
  SceneObject* BeforeBattleMoviePanel = nullptr;
  SceneObject* DownButton = nullptr;  // the bottom menu bar
  SceneObject* InfinityTowerButton = nullptr;

  // Loadout.
  SceneObject* SkillPanel = nullptr;
  std::array<SceneObject*, 4> SkillButton{};  // "Skill1Button" to "Skill4Button"
  std::array<Text*, 4> SkillTx{};             // their "Skill1Tx" to "Skill4Tx"
  SceneObject* SkillViewArea = nullptr;
  BSkillDisp* SkillList = nullptr;     // "SkillScroll": the owned skills
  BSkillDisp* AllSkillList = nullptr;  // "AllSkillScroll": every skill obtainable now
  SceneObject* BuffPanel = nullptr;
  SceneObject* BuffAdvanceButton = nullptr;
  SceneObject* BuffCenterButton = nullptr;
  SceneObject* BuffBackButton = nullptr;
  Text* AdvanceTx = nullptr;
  Text* CenterTx = nullptr;
  Text* BackTx = nullptr;
  SceneObject* BuffViewArea = nullptr;
  BSkillDisp* BuffList = nullptr;  // "BuffScroll": the owned buffs
  SceneObject* SkillDescPanelBackButton = nullptr;
  SceneObject* SkillDescPanel = nullptr;
  Text* SkillDescNameTx = nullptr;
  Text* SkillDescTx = nullptr;
  Image* SkillDescIcon = nullptr;
  Text* SkillDescLvTx = nullptr;  // the entry's rarity and the level owned

  // Gacha, tower and videos.
  SceneObject* SkillBuyPanel = nullptr;
  SceneObject* GachaPanelYN = nullptr;
  SceneObject* GachaGetPanel = nullptr;
  Text* GachaGetTx = nullptr;
  SceneObject* TalkingPanel = nullptr;
  Text* TalkingText = nullptr;
  SceneObject* ProbabllityBackButton = nullptr;
  SceneObject* ProbabillityPanel = nullptr;
  Text* ProbabillityNameTx = nullptr;
  Text* ProbabillityTx = nullptr;
  SceneObject* InfTowerViewArea = nullptr;
  BSkillDisp* InfTowerList = nullptr;  // "InfTowerScroll": the floors
  Text* InfTowerRecordTx = nullptr;    // the highest floor cleared
  SceneObject* InfTowerBackButton = nullptr;
  SceneObject* IBeforeBattleMoviePanel = nullptr;
  SceneObject* MoviePanel = nullptr;
  Text* MPEXPTx = nullptr;
  Text* MPAdEndTx = nullptr;
  SceneObject* GachaEffect = nullptr;

  // The gacha (MDisplayGacha.cpp): the confirmation, the effect on the gacha stage and the
  // probability panels; the purchase itself is MGacha's.
  MGacha* MGachaScript = nullptr;
  int32_t GachaNo = 0;    // purchase awaiting confirmation: 1 normal, 2 ten-draw, 3 luxury
  int32_t GachaRare = 0;  // the effect to play: 0 none yet, 1 normal, 2 rare, 3 super rare
  Vec3 NowStagePosition;  // where the camera goes back to after the effect
  // The master's resting pose and his three answers, the training scenery, the markers.
  SceneObject* Sishosa = nullptr;
  SceneObject* Sishosl = nullptr;
  SceneObject* Sishore = nullptr;
  SceneObject* Sishobo = nullptr;
  SceneObject* AdvanceMap = nullptr;
  SceneObject* Bikkuri = nullptr;
  SceneObject* Onpu = nullptr;
  SceneObject* Inspiration = nullptr;
  ParticleEffect* Smoke1 = nullptr;
  ParticleEffect* Smoke2 = nullptr;
  ParticleEffect* Smoke3 = nullptr;
  ParticleEffect* Smoke4 = nullptr;
  ParticleEffect* Slash = nullptr;

  void Awake() override;
  void Update(float dt) override;

  // Panels. Each switch hides every panel first.
  void AllDispOff();
  void StageDisp();
  void SkillDisp();
  void BuffDisp();
  void SkillBuy();
  void InfTowerDisp();

  // Areas and stages.
  void RightArrowButton();
  void LeftArrowButton();
  void StageGroupDisp(int area);       // the stage buttons open in an area (1 to 6)
  void StageButtonAction(int k);       // stage button 1 to 5
  void DifficultyButtonAction(int n);  // difficulty button 1 to 4
  void DiffcultyPanelBackButtonOFF();
  void BeforeBattleMoviepanelOn();

  // Status texts.
  void LevelTextWrite();     // level, next level, hit points and attack
  void CurrencyTextWrite();  // gold and daia

  // Loadout slots, numbered 1 to 4 for the skills, 5 front, 6 centre, 7 back.
  void SlotButtonDown(int no);
  // The press ends, over the slot or not: a hold that has not shown the description yet
  // never shows it afterwards.
  void SlotButtonUp(int no);
  void SkillChoice(int k);  // a click on skill slot 1 to 4
  void BuffChoice(int no);  // a click on buff slot 5 to 7
  void SetSlot(int no);     // the slot's field into its save slot, in memory
  void AllSkillBuffChoiceOff();
  // Puts an entry into the slot whose change flag is set first (skills 1 to 4 or panels A, C,
  // B); false when no flag is set and nothing changed.
  bool ChangeSkill(int32_t id);
  bool ChangeBuff(int32_t id);
  void ShowDescription(int32_t id);
  void SkillDescPanelBackButtonOFF();
  // The list closers: the dimmed area around an open list and its back button.
  void SkillViewAreaOff();
  void BuffViewAreaOff();

  // Videos: the video box opens the video panel; its three videos and the two boosts before
  // a battle set their reward type (1 to 5) and play; the ad manager pays a video watched to
  // the end through what Awake registered with it.
  void MoviePanelDisp();
  void MovieBoxOff();
  void MoviePreparation1();  // experience to the next level
  void MoviePreparation2();  // 3 daia
  void MoviePreparation3();  // one more advert-removal video
  void MoviePreparation4();  // double experience in the next battle
  void MoviePreparation5();  // double gold in the next battle
  void MovieEXP();
  void MovieDaia();
  void MovieGold();  // 500 gold: no video pays it
  void BeforeBattleMovieExpUp();
  void BeforeBattleMovieGoldUp();
  void AdRemovalRewarded();  // the map's part of an advert-removal video: sound, stage selection
  void AdEndTextWrite();     // how many removal videos are left, hidden once none are

  // Tower.
  void InfTowerSelectButton();
  void InfTowerEnterY();
  void InfTowerEnterN();

  // Gacha: the three draw buttons open the confirmation; its no closes it.
  void GachaYNN();
  void GachaYNTenN();
  void GachaYNL();
  void GachaPanelYNOff();
  // After a purchase: the camera to the gacha stage and the effect of GachaRare.
  void GachaEffectAction();
  // The effect sequences of a normal, rare and super-rare purchase.
  Routine GachaN();
  Routine GachaR();
  Routine GachaSR();
  // The result's button: back to the gacha panel.
  void GachaBackButton();
  // The chances of every entry, for the normal and the luxury draw, and their closer.
  void ProbaBillityNomal();
  void ProbaBillityLuxury();
  void ProbabillityBackButtonOff();

  // The slot's SkillID field and change flag (no 1 to 7), nullptr outside.
  int32_t* SlotField(int no);
  bool* SlotFlag(int no);
  Text* SlotText(int no);
  // The icons on the seven slot buttons ("Icon" on each), in slot order.
  std::array<Image*, 7> SlotIcon{};

 private:
  void PlaceCameraOnLastStage();
  void OpenList(SceneObject* area, BSkillDisp* list);
  void WriteSlotNames();
  void ShowSlot(int no);  // the slot's name and icon from its field
  void Leave();           // the save written, the curtain up and "Battle" asked for
  bool adMovieLoaded() const;
  void RegisterAdCalls();
  void MoviePreparation(int32_t rewardType);
  void BindGacha(Bind& bind);  // the gacha stage's parts, at set-up
  void GachaYN(int32_t gachaNo);
  Routine GachaSequence(int32_t rarity);
  void ShowProbability(bool luxury);

  bool leaving_ = false;  // a battle was chosen; a second tap must not choose again
};

}  // namespace mikiri
