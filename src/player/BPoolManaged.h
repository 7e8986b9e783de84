#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/SceneObject.h"

namespace mikiri {

// Fixed pools of hidden copies, made once when the battle starts: the floating damage
// numbers and the player's afterimages. Users take the first hidden item; none when all
// are showing.
class BPoolManaged : public Behaviour {
 public:
  std::string DMTx;           // damage-number template path; empty makes no numbers
  std::string PSpriteShadow;  // afterimage template path; empty makes no afterimages
  std::vector<SceneObject*> PoolDMTx;
  std::vector<SceneObject*> PoolShadow;

  void Awake() override;

  // The first hidden item of a pool, or nullptr when every one is showing.
  static SceneObject* FirstHidden(const std::vector<SceneObject*>& pool);

  int32_t poolNum() const { return PoolNum; }
  int32_t shadowNum() const { return ShadowNum; }

 private:
  void Fill(const std::string& path, int32_t count, std::vector<SceneObject*>& pool);

  int32_t PoolNum = 20;
  int32_t ShadowNum = 5;
};

}  // namespace mikiri
