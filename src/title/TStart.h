#pragma once

#include <cstdint>
#include <string_view>

#include "platform/SceneObject.h"

namespace mikiri {

class Ads;
class Animator;
class AudioSource;
class Load;
class SaveJson;
class SpriteRenderer;
class Text;

// The title scene's controller: the title and its entrance, the young swordsman and his
// master, then the start button. A returning player continues to the map; a new player, or
// one who starts over and confirms, gets a fresh save and the opening story, twelve captions
// one per tap, after which the tutorial battle starts.
class TStart : public Behaviour {
 public:
  // The story's captions, in order; the thirteenth tap starts the tutorial.
  static constexpr int kCaptions = 12;
  static std::string_view Caption(int story);
  // Where the young swordsman goes when he speaks (caption 9), from where he stands.
  static constexpr Vec3 kPlayerStep{7.26f, -1.5f, 0};
  static constexpr int kPlayerSpeaks = 9;
  // The battle of the demonstration, and its loadout.
  static constexpr int32_t kDemoStage = -2;
  static constexpr int32_t kDemoSkills[4] = {1, 4, 8, 17};

  SceneObject* MainCamera = nullptr;
  SpriteRenderer* cloud = nullptr;  // the background picture
  SceneObject* player = nullptr;
  SceneObject* Sisho = nullptr;
  SceneObject* Canvas = nullptr;
  SceneObject* Panel = nullptr;          // the start-over confirmation
  SceneObject* AllViewButton = nullptr;  // the whole screen: the next caption
  SceneObject* StartButton = nullptr;
  SceneObject* TitleTx = nullptr;
  Text* TitleTxTx = nullptr;
  Animator* TitleTxAni = nullptr;
  SceneObject* TitleTxsub = nullptr;
  SaveJson* SaveJsonScript = nullptr;
  Load* LoadScript = nullptr;
  Ads* AdManagerScript = nullptr;  // none until an ad manager is on the persistent object
  AudioSource* TitleBGM = nullptr;
  int32_t Story = 0;  // the next caption, from 0

  void Awake() override;

  // The title's controls: continue, start over (with its yes and no), the story's taps and
  // the demonstration battle.
  void TMapSceneChange();
  void FirstPlay();
  void FirstPlayY();
  void FirstPlayN();
  void OpeningStory();
  void MovieDemo();

  // A new game holds the tutorial's selector 9 until a stage is chosen on the map.
  bool NewPlayer() const;

 private:
  Routine StartButtonActive();
  void Leave(const char* scene);

  bool left_ = false;  // a scene change is under way; later taps change nothing
};

}  // namespace mikiri
