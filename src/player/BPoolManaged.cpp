/*
 * Fills both pools up front and tracks use by visibility alone: an inactive item is free, so
 * hiding it is what returns it.
 */
#include "player/BPoolManaged.h"

#include "platform/Game.h"

namespace mikiri {

void BPoolManaged::Awake() {
  Fill(DMTx, PoolNum, PoolDMTx);
  Fill(PSpriteShadow, ShadowNum, PoolShadow);
}

void BPoolManaged::Fill(const std::string& path, int32_t count, std::vector<SceneObject*>& pool) {
  if (path.empty()) return;
  for (int32_t i = 0; i < count; ++i) {
    SceneObject* item = game().Instantiate(path, &object());
    if (!item) return;  // no such template: the log says so once per try
    // Hidden before it joins the pool, or FirstHidden would take it for one in use.
    item->SetActive(false);
    pool.push_back(item);
  }
}

SceneObject* BPoolManaged::FirstHidden(const std::vector<SceneObject*>& pool) {
  for (SceneObject* item : pool)
    if (item && !item->activeSelf()) return item;
  return nullptr;
}

}  // namespace mikiri
