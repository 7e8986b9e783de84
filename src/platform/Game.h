#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Random.h"
#include "platform/Ref.h"
#include "platform/Resources.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"
#include "platform/Time.h"

namespace mikiri {

class Button;
class Camera;
class DragTarget;
class ParticleEffect;
class TriggerArea;

struct PointerEvent {
  enum class Type { Down, Move, Up };
  int pointer = 0;  // each finger its own id; the mouse is 0
  Type type = Type::Down;
  Vec2 screen;  // pixels, origin top-left
};

// Input that reaches the game from outside it: a finger or the mouse, a key, a button pressed
// by a bound key or a script, the wheel, the application going to the background and back.
struct InputEvent {
  enum class Kind { Pointer, Key, Press, Release, Wheel, Pause };
  Kind kind = Kind::Pointer;
  PointerEvent pointer;            // Pointer
  int id = 0;                      // Press, Release: the pointer id
  const Button* button = nullptr;  // Press: the button that took the press
  std::string key;                 // Key, as the window names it
  bool down = false;               // Key: pressed (else let go); Pause: to the background
  Vec2 screen, notches;            // Wheel: where (pixels) and how far
};

// Sees every input from outside the game as it is handled, with the step whose input phase
// it belongs to: events handed in between steps count for the next one. What the game does
// with them (a pointer pressing a button, a click handler) is not input of its own and is
// not seen. A replay's recorder is one.
class InputTap {
 public:
  virtual ~InputTap() = default;
  virtual void OnInput(uint64_t step, const InputEvent& event) = 0;
  // The start of every step, before its input phase.
  virtual void OnStep(uint64_t /*step*/) {}
};

// One running game: the loaded scene and the persistent objects, the clock, the random
// generator, resources and services. No globals, so several games can live in one process.
//
// One step (Step()) runs, in this order:
//   1. Awake and Start of behaviours that have not had them (made since the last pass)
//   2. calls handed to the main thread (Post), in the order they came; then queued input
//      events (pointers, keys), then Start of what they made
//   3. contacts: particle effects move and report hits, then trigger areas enter/stay/exit
//   4. Awake and Start of what the contacts made, then Update of every active behaviour,
//      in hierarchy order (persistent objects first)
//   5. timed sequences and delayed calls whose wait has run out, in the order started
//   6. pending destroys, then a pending scene switch
// A behaviour receives no input, contact or Update before its Start: events dispatched
// between steps run the pending Starts first, and contacts skip a behaviour not started.
class Game {
 public:
  using SceneBuilder = std::function<void(Game&)>;

  Game(uint64_t seed, Services services, std::string assetDir);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Scenes
  void RegisterScene(std::string name, SceneBuilder builder);
  void LoadScene(std::string name);            // switches at the end of the step
  void LoadSceneNow(const std::string& name);  // boot and tests: switch at once
  const std::string& sceneName() const { return sceneName_; }
  uint64_t sceneLoads() const { return sceneLoads_; }  // scenes loaded so far

  // Art a scene draws only later than its first frame (the monsters still to come): a
  // window's renderer makes it ready in the background while the scene plays, so that it
  // shows without a stall. Each scene starts with none.
  struct ArtWish {
    Sprite sprite;
    Vec2 size;  // in world units as drawn, every scale applied; a negative x mirrors
  };
  void WishArt(ArtWish wish) { artWishes_.push_back(std::move(wish)); }
  const std::vector<ArtWish>& artWishes() const { return artWishes_; }

  // Objects
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  // Builds the template at a resource path, under a parent or as a scene root; nullptr
  // (and a log line) when no template has that path.
  SceneObject* Instantiate(std::string_view path, SceneObject* parent = nullptr);
  void Destroy(SceneObject& object);  // gone at the end of the step
  void DontDestroyOnLoad(SceneObject& root);
  // Runs Awake on every behaviour of an active subtree that has not had it.
  void AwakeSubtree(SceneObject& root);

  // Lookups over every loaded object in hierarchy order (persistent objects first).
  SceneObject* Find(std::string_view nameOrPath, bool includeInactive = false) const;
  SceneObject* FindWithTag(std::string_view tag) const;  // active objects only
  std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
  void ForEachObject(const std::function<void(SceneObject&)>& visit) const;
  const std::vector<std::unique_ptr<SceneObject>>& sceneRoots() const { return sceneRoots_; }
  const std::vector<std::unique_ptr<SceneObject>>& persistentRoots() const {
    return persistentRoots_;
  }
  Camera* mainCamera() const;  // the camera on the object tagged "MainCamera"

  // Time
  const Time& time() const { return time_; }
  void SetTimeScale(float scale);
  // The next `steps` steps pass no scaled time (a hit-stop); the time scale stays as it is,
  // so pausing and resuming meanwhile change nothing. Freezes do not add up: the longer
  // one wins.
  void Freeze(int steps);
  void Step();
  bool inStep() const { return inStep_; }  // a step is under way (not between two)
  void Steps(int n) {
    for (int i = 0; i < n; ++i) Step();
  }

  // Input. Everything here that comes from outside the game reaches the input tap.
  void QueuePointer(PointerEvent e) { pointerQueue_.push_back(e); }
  void DispatchPointer(const PointerEvent& e);
  // Presses or releases a button as a pointer would (keys bound to on-screen controls use
  // this). A hidden or non-interactable button takes no press.
  bool PressButton(Button& button, int pointer);
  // The same, only where a touch would reach it: at its centre or, failing that, at another
  // point of it that nothing drawn over it (a cover, a panel) takes. Keys press their buttons
  // this way.
  bool TouchButton(Button& button, int pointer);
  void ReleaseButton(int pointer);
  // The one observer of outside input (nullptr: none); owned by the caller.
  void SetInputTap(InputTap* tap) { inputTap_ = tap; }
  InputTap* inputTap() const { return inputTap_; }
  // The button that would take a touch at this screen point, if any.
  Button* ButtonAt(Vec2 screen) const;
  // The drag target (a scroll view) that would take a drag or a wheel turn at this point.
  DragTarget* DragTargetAt(Vec2 screen) const;
  // A mouse wheel turned over a screen point: notches, x to the right, y away from the player.
  void DispatchWheel(Vec2 screen, Vec2 notches);
  // Whether the pointer went down on a drag target and has moved beyond its threshold.
  bool Dragging(int pointer) const;
  void QueueKey(std::string key, bool down);
  bool KeyHeld(std::string_view key) const { return keysHeld_.count(std::string(key)) > 0; }
  bool KeyPressedThisStep(std::string_view key) const {
    return keysPressed_.count(std::string(key)) > 0;
  }
  // Application sent to the background (true) or back (false).
  void NotifyPause(bool paused);

  // Hands a call to the main thread: it runs at the start of the next step, before that
  // step's input, after every call posted before it. Safe from any thread; a call posted by
  // a posted call runs a step later. Calls still waiting when the game ends never run.
  void Post(std::function<void()> call);
  size_t postedCalls() const;

  // Screen, in pixels (the window, or the virtual screen headless).
  Vec2 screenSize() const { return screenSize_; }
  void SetScreenSize(Vec2 size) { screenSize_ = size; }
  // The 16:9 area of the screen the game draws into (letterboxed).
  struct Viewport {
    float x, y, w, h;
  };
  Viewport viewport() const;

  Random& random() { return random_; }
  uint64_t seed() const { return seed_; }
  // Both generators (the game's and the particles' own) start again from `seed`, as they do
  // when the game is made: a replay's start.
  void Reseed(uint64_t seed);
  Resources& resources() { return resources_; }
  Services& services() { return services_; }
  Log& log() { return *services_.log; }
  AudioDevice& audio() { return *services_.audio; }
  bool muted() const;
  void SetListener(SceneObject* listener) { listener_ = listener; }

  // Scheduler, used through Behaviour.
  //
  // A behaviour has at most kMaxWaiting timed sequences and delayed calls waiting at once.
  // Waits on scaled time stand still while time is stopped, so what a behaviour starts then
  // stays; past the bound a routine ends at its first wait and a delayed call is not made,
  // with an error logged (once in the behaviour's life). Play never comes near it: its
  // busiest behaviour has ten waiting.
  static constexpr size_t kMaxWaiting = 64;
  void StartRoutine(Behaviour& owner, Routine routine, std::string name);
  void StartInvoke(Behaviour& owner, std::function<void()> call, float seconds, std::string name);
  void StopRoutines(const Behaviour& owner, std::string_view name, bool all);
  bool IsRunning(const Behaviour& owner, std::string_view name) const;
  size_t runningRoutines() const { return routines_.size(); }

  uint64_t NextId() { return ++nextId_; }
  // Whether the object hangs under a loaded root (not a tree still being built).
  bool IsLoaded(const SceneObject& object) const;
  std::unique_ptr<SceneObject> Detach(SceneObject& object);
  void AdoptRoot(std::unique_ptr<SceneObject> root);
  void ForgetBehaviour(const Behaviour& b);
  // A behaviour was attached: the next pass of pending Starts looks for it.
  void NoteUnstarted() { unstarted_ = true; }

 private:
  struct Scheduled {
    Behaviour* owner;
    std::string name;
    Routine::Handle handle;      // a timed sequence, or
    std::function<void()> call;  // a delayed call
    float wait = 0;
    bool realtime = false;
    double waited = 0;
    bool dead = false;
    uint64_t firstStep = 0;  // the first step whose time counts toward the wait
  };

  // A pointer that went down on a drag target: it becomes a drag once it moves far enough.
  struct Gesture {
    DragTarget* target = nullptr;
    Vec2 start, last;
    bool dragging = false;
  };

  void RunPosted();
  void ProcessInput();
  // Whether an input call comes from outside the game: not from within a step nor from what
  // another input set off.
  bool OutsideInput() const { return !inStep_ && !handlingInput_; }
  void Tap(const InputEvent& e) const;
  void DispatchPointerNow(const PointerEvent& e);
  void ReleaseButtonNow(int pointer);
  // Awake and Start of the behaviours that have not had them, when any may be waiting.
  void StartPending();
  void CollectBehaviours();
  void StartCollected();
  // The topmost touch target under a screen point: masks hide what lies outside them.
  SceneObject* TopTargetAt(Vec2 screen) const;
  void MoveGesture(int pointer, Vec2 screen);
  void CancelPress(int pointer, Vec2 screen);  // the button goes up without a click
  bool Press(Button& button, int pointer, Vec2 screen);
  // A press from outside at a point: the input tap sees it (as the press of its button).
  bool PressAsInput(Button& button, int pointer, Vec2 screen);
  static void SetEvent(Button& button, int pointer, Vec2 screen, bool dragged);
  static Vec2 CentreOf(const Button& button);
  void RunContacts();
  void RunUpdates();
  void RunScheduler();
  void FinishStep();
  void DestroyNow(SceneObject& object);
  // An object going, with its scene or destroyed: OnDestroy of its awoken behaviours, and
  // the loops of its sound sources stop.
  void Depart(SceneObject& object);
  void CancelRoutinesOf(SceneObject& object);
  void Resume(Scheduled& s);
  void CollectObjects(std::vector<SceneObject*>& out, bool activeOnly) const;
  template <class Match>
  SceneObject* First(bool activeOnly, const Match& match) const;
  void Release(Scheduled& s);
  void ReleaseDead();
  // Whether the owner has room for one more waiting routine; logs the first refusal.
  bool RoomFor(const Behaviour& owner, std::string_view name);

  uint64_t seed_;
  Services services_;
  Random random_;
  Random effectRandom_;  // particle looks only
  Resources resources_;
  Time time_;
  uint64_t nextId_ = 0;

  std::map<std::string, SceneBuilder> scenes_;
  std::string sceneName_;
  uint64_t sceneLoads_ = 0;
  std::vector<ArtWish> artWishes_;
  std::string pendingScene_;
  std::vector<std::unique_ptr<SceneObject>> persistentRoots_;
  std::vector<std::unique_ptr<SceneObject>> sceneRoots_;
  std::vector<SceneObject*> pendingDestroy_;

  std::vector<std::unique_ptr<Scheduled>> routines_;
  std::set<const Behaviour*> overfull_;  // behaviours whose routines were refused (logged)
  Scheduled* running_ = nullptr;
  bool inStep_ = false;
  bool handlingInput_ = false;  // an outside input is being handled
  InputTap* inputTap_ = nullptr;
  bool building_ = false;
  bool unstarted_ = false;  // a behaviour may be waiting for Awake or Start

  // The touches under way, by the ids of their two areas, with the areas themselves so that a
  // touch ended by hiding one of them can still be reported.
  std::map<std::pair<uint64_t, uint64_t>, std::pair<Ref<TriggerArea>, Ref<TriggerArea>>> touching_;
  // Scratch lists of one step's walks (contacts, then updates), kept for their capacity.
  std::vector<SceneObject*> stepObjects_;
  std::vector<TriggerArea*> stepAreas_;
  std::vector<ParticleEffect*> stepEffects_;
  std::vector<Behaviour*> stepBehaviours_;
  mutable std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;
  std::vector<PointerEvent> pointerQueue_;
  std::map<int, Button*> pressedBy_;  // pointer id -> button it went down on
  std::map<int, Gesture> gestures_;   // pointer id -> drag target it went down on
  std::vector<std::pair<std::string, bool>> keyQueue_;
  std::set<std::string> keysHeld_;
  std::set<std::string> keysPressed_;
  SceneObject* listener_ = nullptr;
  Vec2 screenSize_{1280, 720};
};

}  // namespace mikiri
