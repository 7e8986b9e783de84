/*
 * Turns a compile-time table of skills and floor buffs into the catalogue that the rest of the
 * program reads. The rows hold views of string literals; BuildCatalogue copies them once into
 * SkillData records, filling in the fields that have no column, and SkillCatalogue keeps that
 * vector for the life of the process. FindSkill then treats an id as a position in it. This works
 * only while each row's id equals its index, so rows must stay in id order without gaps.
 */
#include "data/Skills.h"

#include <string_view>
#include <vector>

namespace mikiri {

namespace {

// One line of the source table. It uses views rather than std::string so that the whole table can
// be constexpr; the owning strings are made in BuildCatalogue.
struct SkillRow {
  int32_t id;
  // Odd types are skills and even ones floor buffs, as IsSkillType and IsBuffType test them; row 0
  // has type 0 and so is neither.
  int32_t type;
  std::string_view name;
  std::string_view icon;
  // Zero for entry 0 and for the guard, entry 17, which is held rather than fired.
  float coolTime;
  // Display text only: the percentages and seconds in it are plain characters, not derived from
  // coolTime or any other field, so a change of balance has to be made in both places.
  std::string_view desc;
};

// Entry 31's help text says 60 seconds; the cool-down that plays is 30.
constexpr SkillRow kSkillRows[] = {
    {0, 0, "獲得できるスキル一覧", "", 0, "NoSkill"},
    {1, 1, "Aスラッシュ", "SkillIcon/AdvanceATK", 5,
     "最前列に移動して攻撃する\r\nLvが上がるごとにクールタイム減少\r\nダメージ倍率:50%"
     "\r\n消費スタミナ:20\r\nクールタイム:5秒\r\nMaxLvクールタイム:3秒"},
    {2, 1, "Bスラッシュ", "SkillIcon/BackATK", 5,
     "最後列に移動して攻撃する\r\nLvが上がるごとにクールタイム減少\r\nダメージ倍率:50%"
     "\r\n消費スタミナ:20\r\nクールタイム:5秒\r\nMaxLvクールタイム:3秒"},
    {3, 1, "チャージスラッシュ", "SkillIcon/ChargeATK", 10,
     "溜め攻撃を行う\r\nLvが上がるごとにダメージUP\r\nダメージ倍率:140%\r\n消費スタミナ:"
     "20\r\nクールタイム:10秒\r\nMaxLvダメージ倍率:770%"},
    {4, 1, "Aチャージスラッシュ", "SkillIcon/AChargeATK", 10,
     "最前列に移動しながら溜め攻撃を行う\r\nLvが上がるごとにダメージUP\r\nダメージ倍率:140%"
     "\r\n消費スタミナ:20\r\nクールタイム:10秒\r\nMaxLvダメージ倍率:770%"},
    {5, 1, "Bチャージスラッシュ", "SkillIcon/BChargeATK", 10,
     "最後列に移動しながら溜め攻撃を行う\r\nLvが上がるごとにダメージUP\r\nダメージ倍率:140%"
     "\r\n消費スタミナ:20\r\nクールタイム:10秒\r\nMaxLvダメージ倍率:770%"},
    {6, 1, "ジャンプスラッシュ", "SkillIcon/JumpATK", 5,
     "ジャンプしながら攻撃を行う\r\nスキルLvが上がるごとにクールタイム減少\r\nダメージ倍率:60%"
     "\r\n消費スタミナ:20\r\nクールタイム:5秒\r\nMaxLvクールタイム:3秒"},
    {7, 1, "Aジャンプスラッシュ", "SkillIcon/AJumpATK1", 5,
     "最前列に移動してジャンプしながら攻撃を行う\r\nLvが上がるごとにクールタイム減少\r\nダメージ倍"
     "率:60%\r\n消費スタミナ:20\r\nクールタイム:5秒\r\nMaxLvクールタイム:3秒"},
    {8, 1, "Bジャンプスラッシュ", "SkillIcon/BJumpATK1", 5,
     "最後列に移動してジャンプしながら攻撃を行う\r\nLvが上がるごとにクールタイム減少\r\nダメージ倍"
     "率:60%\r\n消費スタミナ:20\r\nクールタイム:5秒\r\nMaxLvクールタイム:3秒"},
    {9, 1, "クロススラッシュ", "SkillIcon/CrossATK", 25,
     "スタミナを大きく消費して攻撃する\r\nLvが上がるごとに消費スタミナ減少\r\nダメージ倍率:500%"
     "\r\n消費スタミナ:80\r\nクールタイム:25秒\r\nMaxLv消費スタミナ:30"},
    {10, 1, "Aクロススラッシュ", "SkillIcon/ACrossATK", 25,
     "最前列に移動してクロス攻撃を行う\r\nLvが上がるごとに消費スタミナ減少\r\nダメージ倍率:500%"
     "\r\n消費スタミナ:80\r\nクールタイム:25秒\r\nMaxLv消費スタミナ:30"},
    {11, 1, "Bクロススラッシュ", "SkillIcon/BCrossATK", 25,
     "最後列に移動してクロス攻撃を行う\r\nLvが上がるごとに消費スタミナ減少\r\nダメージ倍率:500%"
     "\r\n消費スタミナ:80\r\nクールタイム:25秒\r\nMaxLv消費スタミナ:30"},
    {12, 3, "切り裂き", "SkillIcon/KirisakiATK", 20,
     "敵を切り裂き、行動を一度遅らせる\r\nLvが上がるごとに消費スタミナ減少\r\nダメージ倍率:150%"
     "\r\n消費スタミナ:20\r\nクールタイム:10秒\r\nMaxLv消費スタミナ:10"},
    {13, 3, "前進切り裂き", "SkillIcon/AKirisakiATK1", 20,
     "最前列に移動して切り裂き攻撃を行う\r\nLvが上がるごとに消費スタミナ減少\r\nダメージ倍率:150%"
     "\r\n消費スタミナ:20\r\nクールタイム:10秒\r\nMaxLv消費スタミナ:10"},
    {14, 3, "後退切り裂き", "SkillIcon/BKirisakiATK", 20,
     "最後列に移動して切り裂き攻撃を行う\r\nLvが上がるごとに消費スタミナ減少\r\nダメージ倍率:150%"
     "\r\n消費スタミナ:20\r\nクールタイム:10秒\r\nMaxLv消費スタミナ:10"},
    {15, 3, "ラストアタック", "SkillIcon/LastATK", 1,
     "自分のHPを1にして大ダメージを与える\r\nLvが上がるごとにダメージUP\r\nダメージ倍率:590%"
     "\r\n消費スタミナ:0\r\nクールタイム:10秒\r\nMaxLvダメージ倍率:1400%"},
    {16, 5, "ソードダンス", "SkillIcon/SwordRain", 10,
     "四つの剣が敵を襲う\r\nLvが上がるごとにダメージUP\r\nダメージ倍率:400%\r\n消費スタミナ:"
     "20\r\nクールタイム:10秒\r\nMaxLvダメージ倍率:800%"},
    {17, 1, "ガード", "SkillIcon/Garde", 0,
     "ガードする\r\nLvが上がるごとにダメージカット率UP\r\nダメージカット率:30%"
     "\r\nMaxLvダメージカット率:50%"},
    {18, 2, "ATKUP", "FloorIcon/FloorATKUP", 1,
     "攻撃力が上昇する\r\nLvが上がるごとに攻撃力UP\r\n攻撃力UP率:12%\r\nMaxLv攻撃力UP率:30%"},
    {19, 2, "ダメージカット", "FloorIcon/FloorDMGCut", 1,
     "ダメージをカットする\r\nLvが上がるごとにダメージカット率UP\r\nダメージカット率:12%"
     "\r\nMaxLvダメージカット率:30%"},
    {20, 2, "スタミナUP", "FloorIcon/FloorSTUP", 1,
     "スタミナ回復量が増加する\r\nLvが上がるごとにスタミナ回復量UP\r\n回復量UP率:3%"
     "\r\nMaxLv回復量UP率:30%"},
    {21, 2, "ATKUPダメージUP", "FloorIcon/FloorATKUPDMGCutDown", 1,
     "攻撃力が上昇し、受けるダメージが増加する\r\nLvが上がるごとに攻撃力UP\r\n攻撃力UP率:22%"
     "\r\nダメージUP率:15%\r\nMaxLv攻撃力UP率:40%"},
    {22, 2, "ダメージカットUPATKDOWN", "FloorIcon/FloorDMGCutUpATKDown", 1,
     "ダメージカット率が上がり、攻撃力が下がる\r\nLvが上がるごとにダメージカット率UP\r\nダメージカ"
     "ット率:22%\r\n攻撃力DOWN率:15%\r\nMaxLvダメージカット率:40%"},
    {23, 2, "スタミナUPダメージUP", "FloorIcon/FloorSTUpDMGCutDown", 1,
     "スタミナ回復量が増加し、受けるダメージが増加する\r\nLvが上がるごとにスタミナ回復量UP\r\nスタ"
     "ミナ回復量UP率:13%\r\nダメージUP率:15%\r\nMaxLvスタミナ回復量UP率:40%"},
    {24, 6, "ヒール", "FloorIcon/FloorHeal", 1,
     "HPを一度だけ回復する\r\nLvが上がるごとに回復量UP\r\n回復量:50%\r\nMaxLv回復量:100%"},
    {25, 5, "ヒール", "SkillIcon/Heal", 300,
     "HPを回復する\r\nLvが上がるごとに回復量UP\r\n回復量:20%\r\nMaxLv回復量:50%"},
    {26, 3, "サイクロン", "SkillIcon/GrasslandSkill", 60,
     "草原ステージのボススキルを発動する\r\nまた常時スタミナ回復量UP\r\nダメージ倍率:400%"
     "\r\n消費スタミナ:50\r\nクールタイム:60秒\r\nスタミナ回復量UP率:10%"
     "\r\nMaxLvスタミナ回復量UP率:20%"},
    {27, 3, "ファイアフォール", "SkillIcon/VolcanoSkill", 60,
     "火山ステージのボススキルを発動する\r\nまた常時攻撃力UP\r\nダメージ倍率:800%\r\n消費スタミナ:"
     "50\r\nクールタイム:60秒\r\n攻撃力UP率:10%\r\nMaxLv攻撃力UP率:20%"},
    {28, 3, "サンダー", "SkillIcon/SnowyfieldSkill", 60,
     "雪原ステージのボススキルを発動する\r\nまた常時ダメージカット率UP\r\nダメージ倍率:500%"
     "\r\n消費スタミナ:50\r\nクールタイム:60秒\r\nダメージカット率:10%\r\nMaxLvダメージカット率:"
     "20%"},
    {29, 3, "サクラスラッシュ", "SkillIcon/DesertSkill", 60,
     "砂漠ステージのボススキルを発動する\r\nまた常時取得経験値UP\r\nダメージ倍率:600%"
     "\r\n消費スタミナ:50\r\nクールタイム:60秒\r\n経験値UP率:10%\r\nMaxLv経験値UP率:20%"},
    {30, 3, "レインボー", "SkillIcon/CastleSkill", 60,
     "城ステージのボススキルを発動する\r\nまた常時取得ゴールドUP\r\nダメージ倍率:600%"
     "\r\n消費スタミナ:50\r\nクールタイム:60秒\r\nゴールドUP率:10%\r\nMaxLvゴールドUP率:20%"},
    {31, 3, "師匠", "SkillIcon/DarknessSkill", 30,
     "闇ステージのボススキルを発動する\r\nLvが上がるごとにダメージUP\r\nダメージ倍率:1000%"
     "\r\n消費スタミナ:50\r\nクールタイム:60秒\r\nMaxLvダメージ倍率:1500%"},
};
// Catches a row added or removed without changing kSkillCount. It does not check the order:
// swapping two rows would still compile, but FindSkill would return the wrong entry for both ids.
static_assert(std::size(kSkillRows) == kSkillCount);

// Copies the rows in table order, which keeps each entry's index equal to its SkillID.
std::vector<SkillData> BuildCatalogue() {
  std::vector<SkillData> out;
  out.reserve(kSkillCount);
  for (const SkillRow& row : kSkillRows) {
    SkillData s;
    s.SkillType = row.type;
    s.SkillName = row.name;
    s.SkillID = row.id;
    s.SkillDesc = row.desc;
    // These three are the same for every row, and the factors of 1 leave a product unchanged. The
    // increases quoted in the help texts do not come from here.
    s.SPCost = 0;
    s.ATKUP = 1;
    s.StaminaCut = 1;
    // Entry 0 is the heading of the skill list rather than a skill, so it alone gets 0.
    s.SkillSum = row.id == 0 ? 0 : 1;
    s.TexturePath = row.icon;
    s.CoolTime = row.coolTime;
    // The record is built afresh on each pass, so its strings can be moved out instead of copied.
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace

// The span points into the static vector, which is not resized after it is built, so spans and
// entry pointers stay valid until the process shuts down.
std::span<const SkillData> SkillCatalogue() {
  // A function-local static is initialised exactly once, even if several threads make the first
  // call together; later calls only return the view.
  static const std::vector<SkillData> catalogue = BuildCatalogue();
  return catalogue;
}

// Indexes directly instead of searching: 17 gives the guard, while -1 and 32 give nullptr with the
// full catalogue. An id of 0 is not null: it gives the heading entry, so a caller that wants a
// real skill must also look at the type.
const SkillData* FindSkill(int32_t skillID, std::span<const SkillData> catalogue) {
  // The sign is tested before the cast, because a negative id would turn into a huge unsigned
  // number.
  if (skillID < 0 || static_cast<size_t>(skillID) >= catalogue.size()) return nullptr;
  return &catalogue[static_cast<size_t>(skillID)];
}

}  // namespace mikiri
