/*
 * Checks how a loadout is read from the flat vector of save values and how its skills turn into
 * attack and stamina factors. ReadLoadout splits the vector into four skill ids and three panel
 * ids; the factor methods look the skill ids up in a catalogue.
 */
#include "data/Loadout.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/SaveData.h"

namespace mikiri {
namespace {

TEST(Loadout, ReadsTheSkillAndPanelSlots) {
  std::vector<int32_t> v = NewGameSaveDataValue();
  const Loadout fresh = ReadLoadout(v);
  EXPECT_EQ(fresh.skills, (std::array<int32_t, 4>{1, 17, 3, 6}));
  EXPECT_EQ(fresh.panels, (std::array<int32_t, 3>{18, 19, 18}));
  EXPECT_TRUE(fresh.Equips(17));
  EXPECT_FALSE(fresh.Equips(18)) << "a panel's buff is not an equipped skill";
  EXPECT_FALSE(fresh.Equips(0));

  // A record cut short (the store never hands one out) reads the missing slots as empty.
  v.resize(kFirstSkillSlot + 2);
  // Two skill slots survive the cut, so 1 and 17 stay and the other five values read as 0.
  const Loadout cut = ReadLoadout(v);
  EXPECT_EQ(cut.skills, (std::array<int32_t, 4>{1, 17, 0, 0}));
  EXPECT_EQ(cut.panels, (std::array<int32_t, 3>{0, 0, 0}));
}

// The game's catalogue is neutral throughout; a catalogue with factors shows the rules.
TEST(Loadout, FactorsOfTheEquippedSkills) {
  std::vector<SkillData> catalogue(SkillCatalogue().begin(), SkillCatalogue().end());
  catalogue[1].ATKUP = 1.2f;
  catalogue[2].ATKUP = 1.1f;
  catalogue[6].ATKUP = 2.0f;
  catalogue[3].StaminaCut = 0.5f;
  catalogue[6].StaminaCut = 0.8f;
  struct Case {
    const char* what;
    std::array<int32_t, 4> skills;
    float attack, stamina;
  };
  const Case cases[] = {
      {"the largest of slots 1 to 3", {0, 1, 2, 17}, 1.2f, 1},
      {"slot 4 adds no attack but cuts stamina", {0, 17, 0, 6}, 1, 0.8f},
      {"the smallest stamina factor of the four", {6, 3, 1, 0}, 2.0f, 0.5f},
      {"ids the catalogue lacks are neutral", {99, -4, 32, -1}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loadout l;
    l.skills = c.skills;
    // For {6, 3, 1, 0} attack takes the largest of 2.0, 1 and 1.2, stamina the smallest of 0.8,
    // 0.5, 1 and 1.
    EXPECT_FLOAT_EQ(l.AttackFactor(catalogue), c.attack);
    EXPECT_FLOAT_EQ(l.StaminaFactor(catalogue), c.stamina);
    EXPECT_FLOAT_EQ(l.AttackFactor(), 1);
    EXPECT_FLOAT_EQ(l.StaminaFactor(), 1);
  }
  Loadout l;
  l.skills = {1, 3, 99, 6};
  // The per-slot lists keep slot order: slot 4 shows its 2.0 here though AttackFactor skips it,
  // and the unknown id 99 reads as 1.
  EXPECT_EQ(l.ATKUPs(catalogue), (std::array<float, 4>{1.2f, 1, 1, 2.0f}));
  EXPECT_EQ(l.StaminaCuts(catalogue), (std::array<float, 4>{1, 0.5f, 1, 0.8f}));
}

}  // namespace
}  // namespace mikiri
