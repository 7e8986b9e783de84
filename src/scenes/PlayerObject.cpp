#include "scenes/PlayerObject.h"

#include "platform/Camera.h"
#include "platform/Game.h"
#include "platform/Ui.h"
#include "player/BPATKDamageTx.h"
#include "player/BPoolManaged.h"
#include "player/BShadow.h"

namespace mikiri {

namespace {

void BuildDamageNumber(SceneObject& root) {
  auto& rt = root.AddComponent<RectTransform>();
  rt.sizeDelta = {120, 40};
  auto& text = root.AddComponent<Text>();
  text.fontSize = 28;
  text.fontStyle = FontStyle::Bold;
  text.color = Color::Rgb(0xfff4d0);
  text.outline = Color::Rgb(0x301000);
  root.AddComponent<BPATKDamageTx>();
}

void BuildShadow(SceneObject& root) {
  auto& sr = root.AddComponent<SpriteRenderer>();
  sr.size = {2, 2};
  sr.color = Color::Rgb(0x80b0ff, 0.45f);
  sr.sortingOrder = 4;
  root.AddComponent<BShadow>();
}

}  // namespace

void RegisterPlayerTemplates(Resources& resources) {
  if (!resources.HasTemplate(kDamageNumberTemplate))
    resources.RegisterTemplate(kDamageNumberTemplate, &BuildDamageNumber);
  if (!resources.HasTemplate(kShadowTemplate))
    resources.RegisterTemplate(kShadowTemplate, &BuildShadow);
}

SceneObject& BuildShadowPool(Game& game) {
  RegisterPlayerTemplates(game.resources());
  SceneObject& pool = game.CreateObject("ShadowPool");
  pool.tag = "ShadowPool";
  pool.AddComponent<BPoolManaged>().PSpriteShadow = kShadowTemplate;
  return pool;
}

void MakeDamageNumberPool(SceneObject& pool) {
  RegisterPlayerTemplates(pool.game().resources());
  auto* pm = pool.GetComponent<BPoolManaged>();
  if (!pm) pm = &pool.AddComponent<BPoolManaged>();
  pm->DMTx = kDamageNumberTemplate;
}

}  // namespace mikiri
