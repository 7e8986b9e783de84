/*
 * Runs the map screen: it binds the scene's objects, switches between panels, moves the camera
 * between areas, edits the loadout and starts battles. Awake has to run first, since it finds the
 * save and the objects that the other methods use. Panel methods hide everything through
 * AllDispOff and then show their own parts. Choices go into the save data in memory, and the files
 * are written when a battle starts or a video reward is paid. Once a battle is on its way,
 * leaving_ blocks further stage and battle taps.
 */
#include "map/MDisplay.h"

#include <limits>
#include <string>

#include "ads/Ads.h"
#include "data/PStatus.h"
#include "data/SaveData.h"
#include "data/SaveJson.h"
#include "data/SaveSlots.h"
#include "data/Skills.h"
#include "map/BSkillDisp.h"
#include "map/MGacha.h"
#include "map/MapRules.h"
#include "platform/Audio.h"
#include "platform/Bind.h"
#include "platform/Game.h"
#include "platform/Ui.h"
#include "title/Load.h"

namespace mikiri {

namespace {

// How long a loadout slot has to be held before its description opens instead of the choice list.
constexpr float kHoldSeconds = 1;

// Indexed by area - 1; areas count from 1, and 0 stands for no area.
constexpr const char* kAreaNames[kAreaCount] = {"草原", "火山", "雪原", "砂漠", "城", "闇"};

// Takes null, so objects missing from the scene can be passed without a check.
void Show(SceneObject* o, bool shown) {
  if (o) o->SetActive(shown);
}

void SetText(Text* t, std::string text) {
  if (t) t->text = std::move(text);
}

// A catalogue entry by an id that came from the save: anything outside the catalogue reads as
// the empty entry rather than past its end.
const SkillData* Entry(int32_t id) {
  return FindSkill(id);
}

std::string NameOf(int32_t id) {
  const SkillData* e = Entry(id);
  return e ? e->SkillName : std::string();
}

// A currency or the experience with more added, held at the largest 32-bit value.
int32_t Plus(int32_t value, int64_t more) {
  // The sum is made in 64 bits and then capped: a value one below the maximum plus 3 gives the
  // maximum, not a negative number.
  return static_cast<int32_t>(
      std::min<int64_t>(int64_t{value} + more, std::numeric_limits<int32_t>::max()));
}

template <class T>
T* ComponentOf(SceneObject* o) {
  return o ? o->GetComponent<T>() : nullptr;
}

}  // namespace

// ---- set-up ----

void MDisplay::Awake() {
  Bind bind(*this);
  // 1. The persistent object; a banner.
  MainCamera = &object();
  DataObject = bind.RequireTag("data");
  SaveJsonScript = bind.Require<SaveJson>(DataObject);
  LoadScript = bind.Require<Load>(DataObject);
  AdManagerScript = bind.Optional<Ads>(DataObject);
  if (AdManagerScript) {
    // The reward handlers write into the save, so they are registered only when there is one.
    if (SaveJsonScript) RegisterAdCalls();
    AdManagerScript->RequestBanner();
  }
  // A battle may have been left with time standing (a talk, the pause): the map runs.
  game().SetTimeScale(1);
  // Everything below reads the save, so without it the set-up ends here.
  if (!SaveJsonScript) return;

  // 2. The save's progress and loadout.
  const auto& v = SaveJsonScript->SaveDataClass.SaveDataValue;
  CStage = v[kHighestClearedSlot];
  NStage = v[kStageSelectorSlot];
  NDifficulty = v[kDifficultySlot];
  // Copies a run of neighbouring slots: StageCaps[i] belongs to slot kFirstStageCapSlot + i, an
  // offset that StageButtonAction takes off again.
  for (size_t i = 0; i < StageCaps.size(); ++i) StageCaps[i] = v[kFirstStageCapSlot + i];
  // Loadout slots are numbered 1 to 7 throughout: 1 to 4 are the skills, 5 to 7 the advance,
  // center and back buffs.
  for (int no = 1; no <= 7; ++no)
    *SlotField(no) = v[kFirstLoadoutSlot + static_cast<size_t>(no - 1)];

  // 3. The scene's objects; the music.
  AudioBox = bind.Require(MainCamera, "AudioBox");
  Town = bind.Require<AudioSource>(AudioBox, "Town");
  Heart = bind.Require<AudioSource>(AudioBox, "Heart");
  KatanaClash = bind.Require<AudioSource>(AudioBox, "KatanaClash");
  Tirin = bind.Require<AudioSource>(AudioBox, "Tirin");
  LastATK = bind.Require<AudioSource>(AudioBox, "LastATK");
  Shakin1 = bind.Require<AudioSource>(AudioBox, "Shakin1");
  Shakin2 = bind.Require<AudioSource>(AudioBox, "Shakin2");
  Incorrect = bind.Require<AudioSource>(AudioBox, "Incorrect");
  OnpuObjMovie = bind.Require(MainCamera, "Onpu");

  MapCanvas = bind.RequireTag("Canvas");
  StageObject = bind.Require(MapCanvas, "StageButtonObject");
  RightArrow = bind.Require(StageObject, "RightArrowButton");
  LeftArrow = bind.Require(StageObject, "LeftArrowButton");
  for (int k = 0; k < 5; ++k) Stage[k] = bind.Require(StageObject, "Stage" + std::to_string(k + 1));
  AreaTx = bind.Require(StageObject, "AreaTx");
  PlayerState = bind.Require(StageObject, "PlayerState");
  StateTx = bind.Require<Text>(PlayerState, "StateTx");
  PlayerGD = bind.Require(StageObject, "PlayerGD");
  GDTx = bind.Require<Text>(PlayerGD, "GDTx");
  MovieBox = bind.Require(StageObject, "MovieBox");
  DifficultyPanelBackButton = bind.Require(MapCanvas, "DifficultyPanelBackButton");
  DifficultyPanel = bind.Require(DifficultyPanelBackButton, "DifficultyPanel");
  DifficultyTitleTx = bind.Require<Text>(DifficultyPanel, "DifficultyTitleTx");
  for (int n = 0; n < 4; ++n)
    Difficulty[n] = bind.Require(DifficultyPanel, "Difficulty" + std::to_string(n + 1));
  BeforeBattleMoviePanel = bind.Require(DifficultyPanelBackButton, "BeforeBattleMoviePanel");

  SkillPanel = bind.Require(MapCanvas, "SkillPanel");
  for (int k = 0; k < 4; ++k) {
    const std::string n = std::to_string(k + 1);
    SkillButton[k] = bind.Require(SkillPanel, "Skill" + n + "Button");
    SkillTx[k] = bind.Require<Text>(SkillButton[k], "Skill" + n + "Tx");
  }
  SkillViewArea = bind.Require(SkillPanel, "SkillViewArea");
  SkillList = bind.Require<BSkillDisp>(SkillViewArea, "SkillScroll");
  AllSkillList = bind.Require<BSkillDisp>(SkillPanel, "AllSkillScroll");
  DownButton = bind.Require(MapCanvas, "DownButton");
  InfinityTowerButton = bind.Require(DownButton, "InfinityTowerButton");
  BuffPanel = bind.Require(MapCanvas, "BuffPanel");
  BuffAdvanceButton = bind.Require(BuffPanel, "AdvanceButton");
  BuffCenterButton = bind.Require(BuffPanel, "CenterButton");
  BuffBackButton = bind.Require(BuffPanel, "BackButton");
  AdvanceTx = bind.Require<Text>(BuffAdvanceButton, "AdvanceTx");
  CenterTx = bind.Require<Text>(BuffCenterButton, "CenterTx");
  BackTx = bind.Require<Text>(BuffBackButton, "BackTx");
  BuffViewArea = bind.Require(BuffPanel, "BuffViewArea");
  {
    // In slot number order, so that SlotIcon[no - 1] is the icon of slot no, as ShowSlot expects.
    SceneObject* const slots[] = {SkillButton[0], SkillButton[1],    SkillButton[2],
                                  SkillButton[3], BuffAdvanceButton, BuffCenterButton,
                                  BuffBackButton};
    // A slot may have no icon; ShowSlot then writes the name alone.
    for (size_t i = 0; i < SlotIcon.size(); ++i)
      SlotIcon[i] = bind.Optional<Image>(slots[i], "Icon");
  }
  BuffList = bind.Require<BSkillDisp>(BuffViewArea, "BuffScroll");

  SkillBuyPanel = bind.Require(MapCanvas, "SkillBuyPanel");
  GachaPanelYN = bind.Require(SkillBuyPanel, "GachaPanelYNButton");
  GachaGetPanel = bind.Require(MapCanvas, "GachaGetPanel");
  GachaGetTx = bind.Require<Text>(GachaGetPanel, "GachaGetTx");
  TalkingPanel = bind.Require(MapCanvas, "TalkingPanel");
  TalkingText = bind.Require<Text>(TalkingPanel, "TalkingText");
  ProbabllityBackButton = bind.Require(SkillBuyPanel, "ProbabillityBackButton");
  ProbabillityPanel = bind.Require(ProbabllityBackButton, "ProbabillityPanel");
  ProbabillityNameTx = bind.Require<Text>(ProbabillityPanel, "ProbabillityNameTx");
  ProbabillityTx = bind.Require<Text>(ProbabillityPanel, "ProbabillityTx");
  InfTowerViewArea = bind.Require(MapCanvas, "InfTowerViewArea");
  InfTowerList = bind.Require<BSkillDisp>(InfTowerViewArea, "InfTowerScroll");
  InfTowerRecordTx = bind.Require<Text>(InfTowerViewArea, "InfTowerRecordTx");
  InfTowerBackButton = bind.Require(MapCanvas, "InfTowerBackButton");
  IBeforeBattleMoviePanel = bind.Require(InfTowerBackButton, "IBeforeBattleMoviePanel");
  SkillDescPanelBackButton = bind.Require(MapCanvas, "SkillDescPanelBackButton");
  SkillDescPanel = bind.Require(SkillDescPanelBackButton, "SkillDescPanel");
  SkillDescNameTx = bind.Require<Text>(SkillDescPanel, "SkillDescNameTx");
  SkillDescTx = bind.Require<Text>(SkillDescPanel, "SkillDescTx");
  SkillDescIcon = bind.Require<Image>(SkillDescPanel, "SkillDescIcon");
  SkillDescLvTx = bind.Optional<Text>(SkillDescPanel, "SkillDescLvTx");
  MoviePanel = bind.Require(MapCanvas, "MoviePanel");
  MPEXPTx = bind.Require<Text>(MoviePanel, "EXPTx");
  MPAdEndTx = bind.Require<Text>(MoviePanel, "GoldTx");
  GachaEffect = bind.RequireTag("GachaEffect");
  BindGacha(bind);
  // Music that is already playing isn't started over.
  if (Town && !Town->isPlaying()) Town->Play();

  // 4. Status texts.
  LevelTextWrite();
  CurrencyTextWrite();

  // 5. The video box and its counter text, the gacha's resting stage and the slot names.
  const bool video = adMovieLoaded();
  Show(MovieBox, video);
  Show(OnpuObjMovie, video);
  AdEndTextWrite();
  if (GachaEffect) {
    for (const char* name :
         {"Sishosl", "Sishore", "Sishobo", "Advance", "bikkuri", "onpu", "inspiration"})
      Show(GachaEffect->Find(name), false);
    Show(GachaEffect->Find("Sishosa"), true);
  }
  WriteSlotNames();

  // 6. The stage selection with the menu bar; every other panel hidden.
  Show(StageObject, true);
  Show(DownButton, true);
  // InfinityTowerButton is hidden with the rest here, and the line after the loop shows it again
  // if the progress has opened the tower.
  for (SceneObject* o :
       {DifficultyPanelBackButton, SkillPanel, BuffPanel, GachaPanelYN, SkillBuyPanel,
        InfTowerViewArea, InfTowerBackButton, SkillDescPanelBackButton, GachaGetPanel, TalkingPanel,
        ProbabllityBackButton, MoviePanel, InfinityTowerButton})
    Show(o, false);
  Show(InfinityTowerButton, TowerOpen(v[kHighestClearedSlot]));

  // 7. The progress band.
  CStageChoice = ProgressBand(v[kHighestClearedSlot]);

  // 8. The area of the last stage played.
  PlaceCameraOnLastStage();

  // 9. The curtain goes.
  if (LoadScript) LoadScript->LoadCanvasVanish();
}

void MDisplay::PlaceCameraOnLastStage() {
  int area = AreaOfLastStage(NStage);
  // After the tower or the demonstration no area was played last: the camera stays where the
  // scene puts it, on Grassland, and Grassland's buttons and arrows follow the progress as if
  // a Grassland stage had been played (NStage keeps the save's value).
  if (area == 0) area = 1;
  // The arrays count from 0 and the areas from 1. The camera has to stand exactly on an area's x,
  // because the area is worked out from that x later.
  MainCamera->localPosition = {kAreaCameraX[area - 1], kAreaCameraY, kAreaCameraZ};
  StageGroupDisp(area);
  // There is nothing to the left of the first area.
  if (area == 1) Show(LeftArrow, false);
  // The way right is closed at the last area, and also while the current area's boss stage lies
  // above the highest cleared one.
  if (area == kAreaCount || CStage < BossStage(area)) Show(RightArrow, false);
}

bool MDisplay::adMovieLoaded() const {
  return AdManagerScript && AdManagerScript->AdMovieLoaded;
}

// ---- panels ----

void MDisplay::AllDispOff() {
  // InfinityTowerButton isn't in this list: it sits below DownButton and keeps the state Awake
  // gave it, so it comes back with the menu bar.
  for (SceneObject* o :
       {OnpuObjMovie, MovieBox, SkillPanel, SkillViewArea, StageObject, DifficultyPanelBackButton,
        GachaPanelYN, DownButton, SkillBuyPanel, InfTowerViewArea, InfTowerBackButton,
        SkillDescPanelBackButton, BuffPanel, BuffViewArea, GachaGetPanel, TalkingPanel,
        ProbabllityBackButton, MoviePanel})
    Show(o, false);
  // A list closed by a panel switch fills no slot afterwards.
  AllSkillBuffChoiceOff();
  // Ends a press still being counted, so that no description pops up over the next panel.
  SkillBuffDescription = false;
}

void MDisplay::StageDisp() {
  AllDispOff();
  Show(StageObject, true);
  // Asked again each time, since a video may have loaded or been used up since the last visit.
  const bool video = adMovieLoaded();
  Show(MovieBox, video);
  Show(OnpuObjMovie, video);
  Show(DownButton, true);
  // Experience, gold and daia may have changed on another panel, so both texts are written anew.
  LevelTextWrite();
  CurrencyTextWrite();
}

void MDisplay::SkillDisp() {
  AllDispOff();
  Show(SkillPanel, true);
  Show(DownButton, true);
}

void MDisplay::BuffDisp() {
  AllDispOff();
  Show(BuffPanel, true);
  Show(DownButton, true);
}

void MDisplay::SkillBuy() {
  AllDispOff();
  Show(SkillBuyPanel, true);
  Show(DownButton, true);
  // Called after the panel is shown; MGacha may be missing, and then the panel just opens.
  if (MGachaScript) MGachaScript->SkillBuyDispMGacha();
}

void MDisplay::InfTowerDisp() {
  AllDispOff();
  // The floors are listed afresh at every opening (the first one fills them as it shows).
  if (InfTowerList && InfTowerList->awoken()) InfTowerList->InfTowerStoreyDisp();
  // A record of 0 or less is written as none reached, not as floor 0.
  const int32_t record = SaveJsonScript->SaveDataClassVer1.InfTower1[kTowerRecordSlot];
  SetText(InfTowerRecordTx, record > 0 ? "最高到達  " + FloorText(record) : "最高到達  なし");
  Show(InfTowerViewArea, true);
  Show(DownButton, true);
}

// The refill runs only on a list that is already awake. A list shown for the first time fills
// itself in its own Awake, so filling it here too would do the work twice.
void MDisplay::OpenList(SceneObject* area, BSkillDisp* list) {
  // The owned lists are listed afresh at every opening: a draw of the gacha may have added
  // entries or levels since the last one.
  if (list && list->awoken()) list->SkillBuffDisp();
  Show(area, true);
}

// ---- areas and stages ----

void MDisplay::RightArrowButton() {
  // A reference, so the steps below move the camera itself.
  Vec3& at = MainCamera->localPosition;
  // The right-hand limit: from x = 30 on, no further step is made.
  if (!(at.x < 30)) return;
  at = at + MovementDistance;
  Show(LeftArrow, true);
  const int area = AreaAtCameraX(at.x);
  // A step right can't end in area 1, so anything below 2 means that the camera stands on no known
  // area; the buttons then stay as they are.
  if (area < 2) return;
  StageGroupDisp(area);
  // The same test as in PlaceCameraOnLastStage, so the arrow looks the same whether the area was
  // reached by loading or by walking.
  if (area == kAreaCount || CStage < BossStage(area)) Show(RightArrow, false);
}

void MDisplay::LeftArrowButton() {
  Vec3& at = MainCamera->localPosition;
  // The left-hand limit. At the limit the camera stays put, and only the check for the arrow below
  // still runs.
  if (at.x > -90) {
    at = at - MovementDistance;
    Show(RightArrow, true);
    // Every stage of an earlier area is open: its boss was beaten to get here.
    for (SceneObject* s : Stage) Show(s, true);
    // 0 means no area at this x, and the title then keeps its text.
    if (const int area = AreaAtCameraX(at.x))
      SetText(ComponentOf<Text>(AreaTx), kAreaNames[area - 1]);
  }
  // An exact comparison: the steps have to land precisely on the first area's x for the arrow to
  // go.
  if (at.x == kAreaCameraX[0]) Show(LeftArrow, false);
}

// Writes the area's name and shows as many stage buttons as the progress opens; an area outside 1
// to kAreaCount changes nothing.
void MDisplay::StageGroupDisp(int area) {
  if (area < 1 || area > kAreaCount) return;
  SetText(ComponentOf<Text>(AreaTx), kAreaNames[area - 1]);
  const int open = OpenStages(area, CStage);
  if (open == 0) return;  // not open yet: the buttons keep their state
  // With 3 stages open, Stage1 to Stage3 are shown and the last two hidden.
  for (int k = 0; k < 5; ++k) Show(Stage[k], k < open);
}

void MDisplay::StageButtonAction(int k) {
  if (k < 1 || k > 5 || leaving_) return;
  Show(DifficultyPanelBackButton, true);
  // Set again at each opening, so a boost panel hidden after an earlier reward can be offered once
  // more.
  BeforeBattleMoviepanelOn();
  const int area = AreaAtCameraX(MainCamera->localPosition.x);
  if (area == 0) return;
  // The stage number is ten times the area plus the button, so the third button of area 2 is stage
  // 23. Its slot is counted from the start of the save, and taking off kFirstStageCapSlot gives
  // the place in StageCaps.
  const int32_t capSlot = StageCapSlot(10 * area + k);
  const int open = OpenDifficulties(StageCaps[static_cast<size_t>(capSlot) - kFirstStageCapSlot]);
  // When nothing is open, the difficulty buttons keep their earlier state instead of all
  // vanishing.
  if (open > 0)
    for (int n = 0; n < 4; ++n) Show(Difficulty[n], n < open);
  // Held in this object only; the save learns of it when a difficulty is tapped.
  NStage = 10 * area + k;
  SetText(DifficultyTitleTx, std::string(kAreaNames[area - 1]) + "  ステージ " +
                                 std::to_string(area) + "-" + std::to_string(k));
}

void MDisplay::DifficultyButtonAction(int n) {
  if (n < 1 || n > 4 || leaving_) return;
  // Only a stage chosen on this map starts a battle: NStage still holding what the save
  // said (the tower's -1 after a tower battle) must not send the player anywhere.
  if (AreaOfLastStage(NStage) == 0 || NStage < 11 || NStage % 10 < 1 || NStage % 10 > 5) return;
  // Set before anything else, so a second tap during the scene change can't start another battle.
  leaving_ = true;
  NDifficulty = n;
  if (AdManagerScript) AdManagerScript->BannerDestroy();
  auto& v = SaveJsonScript->SaveDataClass.SaveDataValue;
  v[kStageSelectorSlot] = NStage;
  v[kDifficultySlot] = n;
  // -1 marks that no tower floor is being played. InfTowerEnterY does the reverse and puts -1 into
  // the stage slot, so only one of the two names a battle.
  SaveJsonScript->SaveDataClassVer1.InfTower1[kTowerFloorSlot] = -1;
  Leave();
}

// Both parts of the save are written before the scene changes, so the choice of stage is on record
// when the battle loads. The curtain comes up first to cover the change.
void MDisplay::Leave() {
  SaveJsonScript->Save(SaveJsonScript->SaveDataClass);
  SaveJsonScript->SaveVer1(SaveJsonScript->SaveDataClassVer1);
  if (LoadScript) LoadScript->LoadCanvasAppear();
  game().LoadScene("Battle");
}

void MDisplay::DiffcultyPanelBackButtonOFF() {
  Show(DifficultyPanelBackButton, false);
}

void MDisplay::BeforeBattleMoviepanelOn() {
  // Boosts are paid for with a video, so the offer is hidden when none is loaded.
  Show(BeforeBattleMoviePanel, adMovieLoaded());
}

// ---- status texts ----

void MDisplay::LevelTextWrite() {
  // The figures are worked out from the total experience each time. Anything that changes the
  // experience has to call this, or NextLvExp goes stale.
  const LevelFigures f = LevelFiguresOf(SaveJsonScript->SaveDataClass.SaveDataValue[kExpSlot]);
  Lv = f.Lv;
  DispLv = f.DispLv;
  NextLvExp = f.NextLvExp;
  SetText(StateTx, LevelText(f));
}

void MDisplay::CurrencyTextWrite() {
  const auto& v = SaveJsonScript->SaveDataClass.SaveDataValue;
  SetText(GDTx, CurrencyText(v[kGoldSlot], v[kDaiaSlot]));
}

// ---- loadout ----

int32_t* MDisplay::SlotField(int no) {
  // The order is that of the loadout slots in the save, and SlotFlag and SlotText have to follow
  // it too. Other numbers give null.
  int32_t* const fields[] = {&Skill1No,      &Skill2No,     &Skill3No,  &Skill4No,
                             &AdvanceBuffNo, &CenterBuffNo, &BackBuffNo};
  return no >= 1 && no <= 7 ? fields[no - 1] : nullptr;
}

// The flag says that this slot is waiting for a pick from the open list; at most one should be set
// at a time.
bool* MDisplay::SlotFlag(int no) {
  bool* const flags[] = {&Skill1Change,      &Skill2Change,     &Skill3Change,  &Skill4Change,
                         &AdvanceBuffChange, &CenterBuffChange, &BackBuffChange};
  return no >= 1 && no <= 7 ? flags[no - 1] : nullptr;
}

Text* MDisplay::SlotText(int no) {
  // Two sources behind one numbering: slots 1 to 4 come from SkillTx, 5 to 7 from the three buff
  // texts.
  if (no >= 1 && no <= 4) return SkillTx[static_cast<size_t>(no - 1)];
  Text* const texts[] = {AdvanceTx, CenterTx, BackTx};
  return no >= 5 && no <= 7 ? texts[no - 5] : nullptr;
}

void MDisplay::WriteSlotNames() {
  for (int no = 1; no <= 7; ++no) ShowSlot(no);
}

void MDisplay::ShowSlot(int no) {
  // The number isn't checked here, so callers have to pass 1 to 7; SlotField gives null for
  // anything else.
  const int32_t id = *SlotField(no);
  SetText(SlotText(no), NameOf(id));
  if (Image* icon = SlotIcon[static_cast<size_t>(no - 1)]) {
    const SkillData* e = Entry(id);
    // An id outside the catalogue gives an empty sprite, so an old icon doesn't stay on the slot.
    icon->sprite = e ? resources().LoadSprite(e->TexturePath) : Sprite{};
    // No icon to show (the empty entry): nothing drawn rather than a blank square.
    icon->color = icon->sprite ? Color::Rgb(0xffffff) : Color{0, 0, 0, 0};
  }
}

void MDisplay::SlotButtonDown(int no) {
  if (no < 1 || no > 7) return;
  SkillBuffDescription = true;
  // Starts from zero at each press; SkillChoice and BuffChoice read this count later to tell a tap
  // from a hold.
  SkillBuffDescriptionCount = 0;
  SkillBuffDescriptionNo = no;
}

void MDisplay::SlotButtonUp(int no) {
  // Letting go of another slot doesn't end the hold of the one pressed last.
  if (no == SkillBuffDescriptionNo) SkillBuffDescription = false;
}

// Counts only while a slot is held, so it costs nothing the rest of the time.
void MDisplay::Update(float dt) {
  if (!SkillBuffDescription) return;
  SkillBuffDescriptionCount += dt;
  if (SkillBuffDescriptionCount > kHoldSeconds) {
    // Cleared before showing, so one press opens the description once. The count itself is kept,
    // because the release that follows has to see that this was a hold.
    SkillBuffDescription = false;
    if (int32_t* field = SlotField(SkillBuffDescriptionNo)) ShowDescription(*field);
  }
}

void MDisplay::SkillChoice(int k) {
  if (k < 1 || k > 4) return;
  // The press has ended in a choice, so the hold timer must not go on behind the list.
  SkillBuffDescription = false;
  if (SkillBuffDescriptionCount >= kHoldSeconds) return;  // the description is up instead
  OpenList(SkillViewArea, SkillList);
  // All flags are cleared before one is set, so tapping slot 1 and then slot 3 leaves only slot 3
  // waiting.
  AllSkillBuffChoiceOff();
  *SlotFlag(k) = true;
}

// Takes the slot number itself, 5 to 7, not a buff count from 1.
void MDisplay::BuffChoice(int no) {
  if (no < 5 || no > 7) return;
  SkillBuffDescription = false;
  if (SkillBuffDescriptionCount >= kHoldSeconds) return;
  OpenList(BuffViewArea, BuffList);
  AllSkillBuffChoiceOff();
  *SlotFlag(no) = true;
}

// Copies the slot into the save in memory, slot 5 to kFirstLoadoutSlot + 4. It isn't written to
// disk here but with the next Save.
void MDisplay::SetSlot(int no) {
  if (int32_t* field = SlotField(no))
    SaveJsonScript->SaveDataClass.SaveDataValue[kFirstLoadoutSlot + static_cast<size_t>(no - 1)] =
        *field;
}

void MDisplay::AllSkillBuffChoiceOff() {
  for (int no = 1; no <= 7; ++no) *SlotFlag(no) = false;
}

// Puts the picked skill into the slot that waits for one. Returns true if a slot took it, and
// false if none was waiting, in which case nothing changes.
bool MDisplay::ChangeSkill(int32_t id) {
  for (int no = 1; no <= 4; ++no) {
    if (!*SlotFlag(no)) continue;
    *SlotField(no) = id;
    // ShowSlot and SetSlot both read the slot's field, so the new id has to be in it before they
    // run.
    ShowSlot(no);
    SetSlot(no);
    *SlotFlag(no) = false;
    Show(SkillViewArea, false);
    return true;
  }
  return false;
}

// The same for the buff slots. Skill slots are not looked at, so a buff can't land in one of them.
bool MDisplay::ChangeBuff(int32_t id) {
  for (int no = 5; no <= 7; ++no) {
    if (!*SlotFlag(no)) continue;
    *SlotField(no) = id;
    ShowSlot(no);
    SetSlot(no);
    *SlotFlag(no) = false;
    Show(BuffViewArea, false);
    return true;
  }
  return false;
}

void MDisplay::ShowDescription(int32_t id) {
  const SkillData* e = Entry(id);
  // Id 0 and ids outside the catalogue have no description, so the panel stays as it was.
  if (!e || id == 0) return;
  SetText(SkillDescNameTx, e->SkillName);
  SetText(SkillDescTx, e->SkillDesc);
  if (SkillDescIcon) SkillDescIcon->sprite = resources().LoadSprite(e->TexturePath);
  const auto& levels = SaveJsonScript->SaveDataClass.SaveSkillBuff;
  // An id beyond the level table counts as level 0, which is shown as not owned.
  const int32_t level =
      static_cast<size_t>(id) < levels.size() ? levels[static_cast<size_t>(id)] : 0;
  // The rarity label and the ownership share one line; a skill at level 3 ends in "Lv3".
  SetText(SkillDescLvTx,
          RarityOf(e->SkillType).text + "    " +
              (level > 0 ? "所持 Lv" + std::to_string(level) : std::string("未所持")));
  Show(SkillDescPanelBackButton, true);
}

void MDisplay::SkillDescPanelBackButtonOFF() {
  Show(SkillDescPanelBackButton, false);
}

// Closing the list without a pick also takes back the waiting slot; otherwise a later pick would
// still go into it.
void MDisplay::SkillViewAreaOff() {
  Show(SkillViewArea, false);
  AllSkillBuffChoiceOff();
}

void MDisplay::BuffViewAreaOff() {
  Show(BuffViewArea, false);
  AllSkillBuffChoiceOff();
}

// ---- tower ----

void MDisplay::InfTowerSelectButton() {
  // Opens over the floor list, which stays visible behind it. The chosen floor is already in the
  // save data by then.
  Show(InfTowerBackButton, true);
  // The boosts before a tower battle are offered as on the difficulty panel: while a video is
  // ready.
  Show(IBeforeBattleMoviePanel, adMovieLoaded());
}

void MDisplay::InfTowerEnterY() {
  // Only a floor chosen from the list enters the tower.
  if (leaving_ || SaveJsonScript->SaveDataClassVer1.InfTower1[kTowerFloorSlot] < 1) return;
  // Shares the flag with the stage buttons, so a stage battle and a tower battle can't both be
  // started.
  leaving_ = true;
  if (LoadScript) LoadScript->LoadCanvasAppear();
  if (AdManagerScript) AdManagerScript->BannerDestroy();
  // -1 in the stage slot marks a tower battle. On the next visit to the map it names no area, and
  // PlaceCameraOnLastStage falls back to the first one.
  SaveJsonScript->SaveDataClass.SaveDataValue[kStageSelectorSlot] = -1;
  SaveJsonScript->Save(SaveJsonScript->SaveDataClass);
  SaveJsonScript->SaveVer1(SaveJsonScript->SaveDataClassVer1);
  game().LoadScene("Battle");
}

// Just closes the question. The chosen floor stays in memory, and the next tap on a floor
// overwrites it.
void MDisplay::InfTowerEnterN() {
  Show(InfTowerBackButton, false);
}

// ---- videos ----

void MDisplay::RegisterAdCalls() {
  // Needs an ad manager, which Awake has checked. Each reward type is tied to the method that pays
  // it out.
  Ads& ads = *AdManagerScript;
  ads.OnRewarded(Ads::kRewardExp, *this, [this] { MovieEXP(); });
  ads.OnRewarded(Ads::kRewardDaia, *this, [this] { MovieDaia(); });
  ads.OnRewarded(Ads::kRewardAdRemoval, *this, [this] { AdRemovalRewarded(); });
  ads.OnRewarded(Ads::kRewardExpBoost, *this, [this] { BeforeBattleMovieExpUp(); });
  ads.OnRewarded(Ads::kRewardGoldBoost, *this, [this] { BeforeBattleMovieGoldUp(); });
}

void MDisplay::MoviePanelDisp() {
  AllDispOff();
  // StageDisp hides everything again before showing its own parts, so the video panel has to be
  // shown after it.
  StageDisp();  // the panel opens over the stage selection
  // Shows the whole part of what is missing, but at least 1: 12.7 reads as 12 and 0.4 as 1.
  SetText(MPEXPTx, "EXP : " + std::to_string(NextLvExp < 1 ? 1 : static_cast<int64_t>(NextLvExp)));
  AdEndTextWrite();
  Show(MoviePanel, true);
}

void MDisplay::AdEndTextWrite() {
  if (!MPAdEndTx || !SaveJsonScript) return;
  const int32_t ad = SaveJsonScript->SaveDataClassVer1.Ad;
  // Subtracted in 64 bits, so an odd count in the save can't overflow.
  SetText(MPAdEndTx, "あと" + std::to_string(int64_t{kAdsRemovedAt} - ad) +
                         "回見ると戦闘終了後\nと下の広告がなくなります");
  // Once the count reaches kAdsRemovedAt there is nothing left to announce, and the text is
  // hidden.
  MPAdEndTx->object().SetActive(ad < kAdsRemovedAt);
}

void MDisplay::MovieBoxOff() {
  AllDispOff();
  StageDisp();
  // StageDisp may just have shown the box because a video is loaded, so it has to be hidden after
  // that call, not before.
  Show(MovieBox, false);
  Show(OnpuObjMovie, false);
}

void MDisplay::MoviePreparation(int32_t rewardType) {
  if (!AdManagerScript) return;
  // The type is set before the video starts, so that the manager knows which reward is due when it
  // ends.
  AdManagerScript->RewardType = rewardType;
  AdManagerScript->AdMoviePlay();
}

// Each of the five numbered methods stands for one reward type and takes no argument.
void MDisplay::MoviePreparation1() {
  MoviePreparation(Ads::kRewardExp);
}

void MDisplay::MoviePreparation2() {
  MoviePreparation(Ads::kRewardDaia);
}

void MDisplay::MoviePreparation3() {
  MoviePreparation(Ads::kRewardAdRemoval);
}

void MDisplay::MoviePreparation4() {
  MoviePreparation(Ads::kRewardExpBoost);
}

void MDisplay::MoviePreparation5() {
  MoviePreparation(Ads::kRewardGoldBoost);
}

// Relies on NextLvExp from the last LevelTextWrite: with 12.7 missing it adds 13, and below 1 it
// adds 1.
void MDisplay::MovieEXP() {
  int32_t& exp = SaveJsonScript->SaveDataClass.SaveDataValue[kExpSlot];
  // Always enough for the next level: one point more than the whole part still missing.
  exp = Plus(exp, NextLvExp < 1 ? 1 : static_cast<int64_t>(NextLvExp) + 1);
  // Comes after the change, so the text shows the new level and NextLvExp is ready for the next
  // reward.
  LevelTextWrite();
  CurrencyTextWrite();
  if (Shakin1) Shakin1->PlayOneShot();
  // Goes back to the stage selection, which also closes the video panel.
  StageDisp();
  // Written at once, so the reward isn't lost if the game is closed on the map.
  SaveJsonScript->Save(SaveJsonScript->SaveDataClass);
}

void MDisplay::MovieDaia() {
  int32_t& daia = SaveJsonScript->SaveDataClass.SaveDataValue[kDaiaSlot];
  // Three daia per video, capped by Plus.
  daia = Plus(daia, 3);
  if (Shakin1) Shakin1->PlayOneShot();
  CurrencyTextWrite();
  StageDisp();
  SaveJsonScript->Save(SaveJsonScript->SaveDataClass);
}

void MDisplay::MovieGold() {
  int32_t& gold = SaveJsonScript->SaveDataClass.SaveDataValue[kGoldSlot];
  // 500 gold, under the same cap as the other currencies.
  gold = Plus(gold, 500);
  if (Shakin1) Shakin1->PlayOneShot();
  CurrencyTextWrite();
  StageDisp();
  SaveJsonScript->Save(SaveJsonScript->SaveDataClass);
}

void MDisplay::BeforeBattleMovieExpUp() {
  // The factor is set on the save object in memory, and nothing is written to disk here.
  SaveJsonScript->MovieExpUp = 2;
  if (Shakin1) Shakin1->PlayOneShot();
  // The offer stands on both the difficulty and the tower panel; hiding both works wherever the
  // video was started.
  Show(BeforeBattleMoviePanel, false);
  Show(IBeforeBattleMoviePanel, false);
}

void MDisplay::BeforeBattleMovieGoldUp() {
  // Independent of the experience boost, so both can be set for the same battle.
  SaveJsonScript->MovieGoldUp = 2;
  if (Shakin1) Shakin1->PlayOneShot();
  Show(BeforeBattleMoviePanel, false);
  Show(IBeforeBattleMoviePanel, false);
}

void MDisplay::AdRemovalRewarded() {
  // The ad manager has counted the video and written the second file.
  if (Shakin1) Shakin1->PlayOneShot();
  // Back to the stage selection. Nothing is added to the save here, so unlike the other rewards
  // this one doesn't call Save.
  StageDisp();
}

}  // namespace mikiri
