#pragma once

#include <array>
#include <cstdint>

#include "platform/SceneObject.h"

namespace mikiri {

class AudioSource;
class MDisplay;
class SaveJson;
class Text;

// The purchase and the draws of the gacha, on the map's gacha panel ("SkillBuyPanel"). The
// map controller (MDisplay) holds the confirmation, the effect and the probability panels; a
// purchase is complete once GachaDrawY has run: currency spent, levels raised, paybacks
// added and the main file written. The effect afterwards is only a show.
class MGacha : public Behaviour {
 public:
  Text* MyGoldTx = nullptr;
  Text* MyDaiaTx = nullptr;
  AudioSource* Incorrect = nullptr;  // the refusal, under the map camera's "AudioBox"
  SaveJson* SaveJsonScript = nullptr;
  MDisplay* MDisplayScript = nullptr;
  // The SkillID of each draw of the current purchase, by draw index.
  std::array<int32_t, 11> TxID{};
  int32_t i = 0;  // draw index within the purchase

  // The first time the panel shows: the texts, the sound and the purse.
  void Awake() override;

  // The purse again, whenever the panel opens.
  void SkillBuyDispMGacha();
  // The confirmation's yes: the purchase remembered by MDisplay::GachaNo, if the funds are
  // there; else the refusal. Only while the confirmation shows, so a second tap on yes (or a
  // second finger) buys nothing more.
  void GachaDrawY();

  // The purchases and their draws.
  void NGachaDraw();    // one normal draw for 100 gold
  void TenGachaDraw();  // ten normal draws for 1000 gold
  void LuxuryDraw();    // a rare or super-rare draw for 5 daia
  // One draw of the normal kind into TxID[i]: rare 30 % of the time, else normal. The pool
  // draws themselves (rare pool as large as the progress allows) are GachaRules'.
  void GachaDrawN();
  // Not enough gold or daia: the refusal sound, and back to the gacha panel.
  void GachaIncorrect();

 private:
  int32_t& rarity();
  int32_t band() const;
  void ShowPurse();
};

}  // namespace mikiri
