#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Game.h"
#include "platform/Ui.h"
#include "scenes/BattleScene.h"
#include "scenes/DataObject.h"
#include "scenes/MapScene.h"
#include "scenes/Scenes.h"

namespace mikiri {

void RegisterScenes(Game& game) {
  game.RegisterScene("Title", &BuildTitleScene);
  game.RegisterScene("Battle", &BuildBattleScene);
  game.RegisterScene("Map", &BuildMapScene);
}

void BuildTitleScene(Game& game) {
  SceneObject& camera = game.CreateObject("Main Camera");
  camera.tag = "MainCamera";
  camera.localPosition = {0, 0, -10};
  camera.AddComponent<Camera>().background = Color::Rgb(0x1b2a4a);
  camera.AddComponent<AudioListener>();
  SceneObject& incorrect = camera.AddChild("Incorrect");
  incorrect.AddComponent<AudioSource>().clip = "Incorrect";

  SceneObject& canvas = game.CreateObject("Canvas");
  canvas.tag = "Canvas";
  canvas.AddComponent<Canvas>();
  canvas.AddComponent<RectTransform>();
  SceneObject& title = canvas.AddChild("TitleTx");
  auto& rt = title.AddComponent<RectTransform>();
  rt.anchoredPosition = {0, 90};
  rt.sizeDelta = {700, 120};
  auto& text = title.AddComponent<Text>();
  text.text = "見切り剣士";
  text.fontSize = 72;
  text.fontStyle = FontStyle::Bold;

  // The persistent object is made once per run; it outlives every later scene.
  if (!game.FindWithTag("data")) BuildDataObject(game);
}

}  // namespace mikiri
