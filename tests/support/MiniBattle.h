#pragma once

#include "platform/Camera.h"
#include "platform/Game.h"
#include "platform/Ui.h"
#include "scenes/PlayerObject.h"

namespace mikiri::test {

// The part of a battle scene that the player's and the monster's fixtures share: the camera,
// and a canvas with the gauges, texts, damage-number pool and the four skill-button objects.
struct MiniBattleCanvas {
  SceneObject* canvas = nullptr;
  Slider* sp = nullptr;
};

inline MiniBattleCanvas BuildMiniBattleCanvas(Game& g) {
  SceneObject& camera = g.CreateObject("Main Camera");
  camera.tag = "MainCamera";
  camera.localPosition = {-10, 0, -10};
  camera.AddComponent<Camera>();

  MiniBattleCanvas out;
  SceneObject& canvas = g.CreateObject("Canvas");
  out.canvas = &canvas;
  canvas.tag = "Canvas";
  canvas.AddComponent<Canvas>();
  canvas.AddComponent<RectTransform>().Stretch();
  SceneObject& hp = g.CreateObject("HPSlider", &canvas);
  hp.AddComponent<Slider>();
  g.CreateObject("HPTx", &hp).AddComponent<Text>();
  out.sp = &g.CreateObject("SPSlider", &canvas).AddComponent<Slider>();
  out.sp->value = 1;
  g.CreateObject("LvTx", &canvas).AddComponent<Text>();
  g.CreateObject("GDTx", &canvas).AddComponent<Text>();
  SceneObject& pool = g.CreateObject("Pool", &canvas);
  pool.AddComponent<RectTransform>().Stretch();
  MakeDamageNumberPool(pool);
  SceneObject& row = g.CreateObject("AllSkillButton", &canvas);
  for (const char* name : {"Skill1", "Skill2", "Skill3", "Skill4"}) g.CreateObject(name, &row);
  return out;
}

}  // namespace mikiri::test
