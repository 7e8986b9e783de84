#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Game.h"
#include "platform/Ui.h"
#include "scenes/BattleScene.h"
#include "scenes/DataObject.h"
#include "scenes/MapScene.h"
#include "scenes/Scenes.h"
#include "scenes/UiKit.h"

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

  SceneObject& canvas = ui::ScreenCanvas(game, "Canvas");
  ui::Label(canvas, "TitleTx", {ui::Anchor::Center, {0, 90}, {700, 120}}, "見切り剣士",
            ui::Bold(72));

  // The persistent object is made once per run; it outlives every later scene.
  if (!game.FindWithTag("data")) BuildDataObject(game);
}

}  // namespace mikiri
