#pragma once

#include "platform/SceneObject.h"

namespace mikiri {

// The loading curtain over every scene change: the moon with one of four pictures of the
// master. It also keeps the persistent object alive across scenes.
class Load : public Behaviour {
 public:
  SceneObject* LoadCanvas = nullptr;
  SceneObject* MoonImage = nullptr;
  SceneObject* Sisho = nullptr;
  SceneObject* Sisho1 = nullptr;
  SceneObject* Sisho2 = nullptr;
  SceneObject* Sisho3 = nullptr;

  void Awake() override;
  // Raised just before a scene switch, with a master picture drawn at random.
  void LoadCanvasAppear();
  // Lowered by the arriving scene at the end of its set-up.
  void LoadCanvasVanish();
  void AllSishoVanish();
};

}  // namespace mikiri
