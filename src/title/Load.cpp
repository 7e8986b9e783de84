/*
 * Runs the loading curtain: Awake finds the canvas and its pictures under this object, which it
 * keeps across scene loads, and leaves them hidden until LoadCanvasAppear.
 */
#include "title/Load.h"

#include "platform/Game.h"
#include "platform/Random.h"

namespace mikiri {

void Load::Awake() {
  game().DontDestroyOnLoad(object());
  LoadCanvas = object().Find("LoadCanvas");
  MoonImage = LoadCanvas ? LoadCanvas->Find("MoonImage") : nullptr;
  if (MoonImage) {
    Sisho = MoonImage->Find("Sisho");
    Sisho1 = MoonImage->Find("Sisho1");
    Sisho2 = MoonImage->Find("Sisho2");
    Sisho3 = MoonImage->Find("Sisho3");
  }
  AllSishoVanish();
  LoadCanvasVanish();
}

void Load::LoadCanvasAppear() {
  // Lowering the curtain hides only the canvas, so the previous picture is still switched on.
  AllSishoVanish();
  SceneObject* const pictures[] = {Sisho, Sisho1, Sisho2, Sisho3};
  // r must stay within 1 to 4: 4 picks Sisho3.
  const int r = random().Range(1, 5);
  if (SceneObject* shown = pictures[r - 1]) shown->SetActive(true);
  if (LoadCanvas) LoadCanvas->SetActive(true);
}

void Load::LoadCanvasVanish() {
  if (LoadCanvas) LoadCanvas->SetActive(false);
}

void Load::AllSishoVanish() {
  for (SceneObject* s : {Sisho, Sisho1, Sisho2, Sisho3})
    if (s) s->SetActive(false);
}

}  // namespace mikiri
