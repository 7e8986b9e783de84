/*
 * Runs the game in fixed steps over a tree of scene objects. Step goes through posted calls,
 * queued input, contacts, updates and waiting routines, and only then carries out the destroys and
 * the scene change asked for on the way, so hooks do not lose objects under their feet. Two root
 * lists own the objects, one for the current scene and one for those that outlast it; other tables
 * merely point at them and must be cleaned when an object goes. Input may also arrive between
 * steps, in which case new behaviours are awakened and started first.
 */
#include "platform/Game.h"

#include <algorithm>
#include <cmath>

#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Contacts.h"
#include "platform/Particles.h"
#include "platform/Ui.h"

namespace mikiri {

namespace {
// Marks an outside input as being handled, so that what it sets off is not taken for input
// of its own.
class HandlingInput {
 public:
  // Puts back the earlier value instead of false, so handling nested inside other handling leaves
  // the flag set until the outermost one ends.
  explicit HandlingInput(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~HandlingInput() { flag_ = was_; }
  HandlingInput(const HandlingInput&) = delete;
  HandlingInput& operator=(const HandlingInput&) = delete;

 private:
  bool& flag_;
  bool was_;
};

// A routine's wait has run out once its accumulated time reaches it; the slack absorbs the
// rounding of adding 1/60 many times.
constexpr double kWaitSlack = 1e-6;

// Parents come before their children. With activeOnly a hidden object cuts off its whole subtree,
// but nothing above the starting object is looked at, so a caller starting mid-tree must check
// that itself.
void PreOrder(SceneObject& o, bool activeOnly, std::vector<SceneObject*>& out) {
  if (activeOnly && !o.activeSelf()) return;
  out.push_back(&o);
  for (auto& c : o.children()) PreOrder(*c, activeOnly, out);
}
}  // namespace

// Particles draw from effectRandom_, so the amount of numbers they use does not shift the sequence
// that random_ gives.
Game::Game(uint64_t seed, Services services, std::string assetDir)
    : seed_(seed),
      services_(services),
      random_(seed),
      effectRandom_(seed ^ 0x9e3779b97f4a7c15ull),  // as Reseed does
      resources_(std::move(assetDir), *services.log) {}

Game::~Game() {
  // Routine frames may refer to behaviours: end them before the objects go.
  for (auto& s : routines_) Release(*s);
  routines_.clear();
  sceneRoots_.clear();
  persistentRoots_.clear();
}

// ---- scenes and objects ----

void Game::RegisterScene(std::string name, SceneBuilder builder) {
  scenes_[std::move(name)] = std::move(builder);
}

// Only notes the name; FinishStep loads it once the step's hooks are done. Of several calls in one
// step the last wins.
void Game::LoadScene(std::string name) {
  pendingScene_ = std::move(name);
}

void Game::LoadSceneNow(const std::string& name) {
  auto it = scenes_.find(name);
  // An unknown name leaves the current scene as it is.
  if (it == scenes_.end()) {
    log().Error("no scene named {}", name);
    return;
  }
  // Everything but the persistent objects ends with the old scene.
  for (auto& root : sceneRoots_) CancelRoutinesOf(*root);
  ReleaseDead();
  for (auto& root : sceneRoots_) {
    // Gathered before any OnDestroy runs, so a hook that changes the tree does not disturb the
    // walk.
    std::vector<SceneObject*> all;
    PreOrder(*root, false, all);
    for (auto* o : all) Depart(*o);
  }
  // These tables point at objects or their components, which sceneRoots_.clear() is about to free.
  // They are filtered after the OnDestroy hooks, so a destroy requested by a hook for an object of
  // the old scene is dropped too.
  std::erase_if(pendingDestroy_, [](SceneObject* o) { return !o->persistent(); });
  std::erase_if(pressedBy_, [](auto& kv) { return !kv.second->object().persistent(); });
  std::erase_if(gestures_, [](auto& kv) { return !kv.second.target->object().persistent(); });
  if (listener_ && !listener_->persistent()) listener_ = nullptr;
  sceneRoots_.clear();
  // Touches are forgotten without exit calls, including those between persistent objects.
  touching_.clear();
  artWishes_.clear();
  sceneName_ = name;
  ++sceneLoads_;
  // While this is set IsLoaded answers no; the loop at the end awakens the finished tree.
  building_ = true;
  it->second(*this);
  building_ = false;
  // Awake may move a root to the persistent list (DontDestroyOnLoad): walk a copy.
  std::vector<SceneObject*> roots;
  for (auto& r : sceneRoots_) roots.push_back(r.get());
  for (SceneObject* r : roots) AwakeSubtree(*r);
}

SceneObject& Game::CreateObject(std::string name, SceneObject* parent) {
  if (parent) {
    SceneObject& o = parent->AddChild(std::move(name));
    return o;
  }
  sceneRoots_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  return *sceneRoots_.back();
}

SceneObject* Game::Instantiate(std::string_view path, SceneObject* parent) {
  const Resources::Builder* builder = resources_.FindTemplate(path);
  if (!builder) {
    log().Error("no template at {}", path);
    return nullptr;
  }
  // The object is named after the last part of the path: "Effects/Hit" gives "Hit". Without a
  // slash rfind returns npos, which wraps to 0 when 1 is added, so the whole path is the name.
  auto root = std::make_unique<SceneObject>(*this, std::string(path.substr(path.rfind('/') + 1)));
  (*builder)(*root);
  SceneObject* ref = root.get();
  if (parent) {
    root->parent_ = parent;
    parent->children_.push_back(std::move(root));
  } else {
    sceneRoots_.push_back(std::move(root));
  }
  // Runs after the tree hangs in its place, so Awake can see its parent. Under a hidden parent
  // nothing is awakened here.
  if (ref->activeInHierarchy()) AwakeSubtree(*ref);
  return ref;
}

// True only if the topmost ancestor stands in one of the root lists; a tree still being built by
// Instantiate, or taken out by Detach, is in neither.
bool Game::IsLoaded(const SceneObject& object) const {
  if (building_) return false;
  const SceneObject* root = &object;
  while (root->parent()) root = root->parent();
  for (auto* list : {&sceneRoots_, &persistentRoots_})
    for (auto& r : *list)
      if (r.get() == root) return true;
  return false;
}

// Hands ownership to the caller, who frees the subtree by dropping the result. A parentless object
// may be a scene root or a persistent one, so both lists are searched; null means it was in
// neither.
std::unique_ptr<SceneObject> Game::Detach(SceneObject& object) {
  auto& siblings = object.parent_ ? object.parent_->children_ : sceneRoots_;
  for (auto* list : {&siblings, &persistentRoots_}) {
    auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == &object; });
    if (it != list->end()) {
      std::unique_ptr<SceneObject> self = std::move(*it);
      list->erase(it);
      self->parent_ = nullptr;
      return self;
    }
  }
  return nullptr;
}

void Game::AdoptRoot(std::unique_ptr<SceneObject> root) {
  sceneRoots_.push_back(std::move(root));
}

// The object stays alive until FinishStep. The flag makes a second call do nothing, so an object
// is queued, and later freed, once.
void Game::Destroy(SceneObject& object) {
  if (object.destroyed_) return;
  object.destroyed_ = true;
  pendingDestroy_.push_back(&object);
}

// Works on the whole tree: given a child, it moves the child's topmost ancestor with all that
// hangs below it.
void Game::DontDestroyOnLoad(SceneObject& object) {
  SceneObject* root = &object;
  while (root->parent_) root = root->parent_;
  auto it = std::find_if(sceneRoots_.begin(), sceneRoots_.end(),
                         [&](auto& p) { return p.get() == root; });
  if (it == sceneRoots_.end()) return;  // already persistent
  persistentRoots_.push_back(std::move(*it));
  sceneRoots_.erase(it);
}

void Game::AwakeSubtree(SceneObject& root) {
  if (!root.activeInHierarchy()) return;
  std::vector<SceneObject*> objs;
  PreOrder(root, true, objs);
  for (SceneObject* o : objs) {
    // Awake may add components or children; index, don't iterate.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      auto* b = dynamic_cast<Behaviour*>(o->components_[i].get());
      // Asked again for each behaviour, because an Awake earlier in this loop may have hidden the
      // object.
      if (b && !b->awoken_ && o->activeInHierarchy()) {
        b->awoken_ = true;
        unstarted_ = true;
        b->Awake();
      }
    }
    // The first listener met is kept until its object goes; muted() follows that one alone.
    if (!listener_ && o->GetComponent<AudioListener>()) listener_ = o;
  }
}

void Game::CollectObjects(std::vector<SceneObject*>& out, bool activeOnly) const {
  for (auto& r : persistentRoots_) PreOrder(*r, activeOnly, out);
  for (auto& r : sceneRoots_) PreOrder(*r, activeOnly, out);
}

void Game::ForEachObject(const std::function<void(SceneObject&)>& visit) const {
  std::vector<SceneObject*> all;
  CollectObjects(all, false);
  for (auto* o : all) visit(*o);
}

namespace {
// The first object in hierarchy order that `match` accepts, without collecting the tree.
template <class Match>
SceneObject* FirstIn(SceneObject& o, bool activeOnly, const Match& match) {
  if (activeOnly && !o.activeSelf()) return nullptr;
  if (match(o)) return &o;
  for (auto& c : o.children())
    if (SceneObject* found = FirstIn(*c, activeOnly, match)) return found;
  return nullptr;
}
}  // namespace

// Persistent roots are searched before those of the scene, so on a shared name or tag the
// persistent object wins.
template <class Match>
SceneObject* Game::First(bool activeOnly, const Match& match) const {
  for (auto* list : {&persistentRoots_, &sceneRoots_})
    for (auto& r : *list)
      if (SceneObject* found = FirstIn(*r, activeOnly, match)) return found;
  return nullptr;
}

SceneObject* Game::Find(std::string_view nameOrPath, bool includeInactive) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    // A path names its root first: walk down from the roots of that name.
    const std::string_view rootName = nameOrPath.substr(0, nameOrPath.find('/'));
    const std::string_view rest = nameOrPath.substr(nameOrPath.find('/') + 1);
    for (auto* list : {&persistentRoots_, &sceneRoots_})
      for (auto& r : *list) {
        if (r->name != rootName || (!includeInactive && !r->activeSelf())) continue;
        SceneObject* at = r.get();
        std::string_view left = rest;
        // Takes one name per turn: for "Canvas/Panel/Ok" the rest is "Panel/Ok", then "Ok", then
        // empty, which ends the walk. At each level only the first fitting child is followed; if
        // that leads nowhere the search goes on with the next root of the same name, not with the
        // child's namesakes.
        while (at && !left.empty()) {
          const size_t slash = left.find('/');
          const std::string_view part = left.substr(0, slash);
          left = slash == std::string_view::npos ? std::string_view{} : left.substr(slash + 1);
          SceneObject* next = nullptr;
          for (auto& c : at->children())
            if (c->name == part && (includeInactive || c->activeSelf())) {
              next = c.get();
              break;
            }
          at = next;
        }
        if (at) return at;
      }
    return nullptr;
  }
  return First(!includeInactive, [&](const SceneObject& o) { return o.name == nameOrPath; });
}

SceneObject* Game::FindWithTag(std::string_view tag) const {
  return First(true, [&](const SceneObject& o) { return o.tag == tag; });
}

std::vector<SceneObject*> Game::FindObjectsWithTag(std::string_view tag) const {
  std::vector<SceneObject*> all, out;
  CollectObjects(all, true);
  for (auto* o : all)
    if (o->tag == tag) out.push_back(o);
  return out;
}

Camera* Game::mainCamera() const {
  SceneObject* o = FindWithTag("MainCamera");
  return o ? o->GetComponent<Camera>() : nullptr;
}

bool Game::muted() const {
  return listener_ && !listener_->activeInHierarchy();
}

// The largest 16:9 area centred on the screen. At 2000x900, 18000 > 14400, so the width becomes
// 900 * 16 / 9 = 1600 with 200 left free on each side; at 1600x1000 the height becomes 900 with 50
// above and below.
Game::Viewport Game::viewport() const {
  const float w = screenSize_.x, h = screenSize_.y;
  if (w * 9 > h * 16) {
    const float vw = h * 16 / 9;
    return {(w - vw) / 2, 0, vw, h};
  }
  const float vh = w * 9 / 16;
  return {0, (h - vh) / 2, w, vh};
}

// ---- time ----

void Game::SetTimeScale(float scale) {
  time_.timeScale_ = scale < 0 ? 0 : scale;
}

void Game::Freeze(int steps) {
  // Freezes do not add up: with 3 steps left, Freeze(5) makes it 5 and Freeze(2) leaves it at 3.
  time_.freeze_ = std::max(time_.freeze_, steps);
}

void Game::Reseed(uint64_t seed) {
  seed_ = seed;
  random_.Seed(seed);
  effectRandom_.Seed(seed ^ 0x9e3779b97f4a7c15ull);
}

void Game::Step() {
  if (inputTap_) inputTap_->OnStep(time_.step());
  inStep_ = true;
  // Settled once at the start, so a Freeze called during this step takes hold with the next one.
  time_.frozen_ = time_.freeze_ > 0;
  if (time_.frozen_) --time_.freeze_;
  // Before input, so handlers meet behaviours that have started; the second call below does the
  // same for what the input created, before contacts are delivered.
  StartPending();
  RunPosted();
  ProcessInput();
  StartPending();
  RunContacts();
  RunUpdates();
  RunScheduler();
  FinishStep();
  // Read before frozen_ is cleared, so the clock moves under the same freeze flag as this step's
  // hooks.
  time_.time_ += time_.deltaTime();
  ++time_.step_;
  time_.frozen_ = false;
  inStep_ = false;
}

// ---- calls handed to the main thread ----

void Game::Post(std::function<void()> call) {
  // Calling an empty std::function would throw when the queue is run.
  if (!call) return;
  std::lock_guard<std::mutex> lock(postedMutex_);
  posted_.push_back(std::move(call));
}

size_t Game::postedCalls() const {
  std::lock_guard<std::mutex> lock(postedMutex_);
  return posted_.size();
}

void Game::RunPosted() {
  std::vector<std::function<void()>> calls;
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    // Taken out under the lock but run without it: a call may itself use Post, which would
    // otherwise lock the same mutex twice. What it posts waits for the next step.
    calls.swap(posted_);
  }
  for (auto& call : calls) call();
}

// ---- input ----

void Game::ProcessInput() {
  keysPressed_.clear();
  for (auto& [key, down] : keyQueue_) {
    if (down) {
      // Only a key that was not yet held counts as pressed, so repeated downs give one press. Down
      // and up queued for the same step leave it pressed but not held.
      if (keysHeld_.insert(key).second) keysPressed_.insert(key);
    } else {
      keysHeld_.erase(key);
    }
  }
  keyQueue_.clear();
  // Emptied before dispatch, so pointers queued by a handler wait for the next step.
  auto events = std::move(pointerQueue_);
  pointerQueue_.clear();
  // Queued pointers came from outside: the tap sees them here, in the order handled.
  for (auto& e : events) {
    InputEvent in;
    in.pointer = e;
    Tap(in);
    HandlingInput handling(handlingInput_);
    DispatchPointerNow(e);
  }
}

void Game::Tap(const InputEvent& e) const {
  if (inputTap_) inputTap_->OnInput(time_.step(), e);
}

// The tap hears of a key when it is queued, unlike queued pointers, which it sees when they are
// handled.
void Game::QueueKey(std::string key, bool down) {
  if (OutsideInput()) {
    InputEvent in;
    in.kind = InputEvent::Kind::Key;
    in.key = key;
    in.down = down;
    Tap(in);
  }
  keyQueue_.emplace_back(std::move(key), down);
}

namespace {
// Touch targets of one canvas in drawing order; `top` ends on the last one hit. A mask hides
// what lies below it wherever the point is outside its rectangle.
void HitWalk(SceneObject& o, const Canvas& canvas, Vec2 p, bool visible, SceneObject*& top) {
  if (!o.activeSelf()) return;
  auto* rt = o.GetComponent<RectTransform>();
  // A nested canvas is handled on its own.
  const bool nested = &o != &canvas.object() && o.GetComponent<Canvas>();
  if (!nested && rt && visible) {
    // A button is a target even when it cannot be pressed, so it still covers what is drawn below
    // it. ButtonAt then answers null instead of reaching through.
    bool target = o.GetComponent<Button>() != nullptr;
    if (!target)
      if (auto* d = o.GetComponent<DragTarget>()) target = d->enabled;
    if (!target)
      if (auto* g = o.GetComponent<Graphic>()) target = g->raycastTarget;
    if (target && rt->rect().Contains(p)) top = &o;
  }
  // Applied after the object's own test, so a mask limits its descendants but not itself.
  if (auto* mask = o.GetComponent<RectMask>(); mask && mask->enabled && rt)
    visible = visible && rt->rect().Contains(p);
  for (auto& c : o.children()) HitWalk(*c, canvas, p, visible, top);
}
}  // namespace

SceneObject* Game::TopTargetAt(Vec2 screen) const {
  // Canvases in drawing order; within one, later objects draw over earlier ones. The last
  // touch target hit is the topmost.
  std::vector<Canvas*> canvases;
  for (auto* list : {&persistentRoots_, &sceneRoots_})
    for (auto& r : *list) {
      std::vector<Canvas*> found;
      r->GetComponentsInChildren<Canvas>(found);
      canvases.insert(canvases.end(), found.begin(), found.end());
    }
  // Stable, so canvases of equal sortingOrder keep their hierarchy order and the later one counts
  // as on top.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  SceneObject* top = nullptr;
  for (Canvas* canvas : canvases)
    HitWalk(canvas->object(), *canvas, canvas->ScreenToCanvas(screen), true, top);
  return top;
}

// Climbs from the hit object to the nearest button, so touching a label inside a button finds the
// button. If that one is disabled the answer is null; buttons further up are not tried.
Button* Game::ButtonAt(Vec2 screen) const {
  for (SceneObject* o = TopTargetAt(screen); o; o = o->parent())
    if (auto* b = o->GetComponent<Button>()) return b->interactable && b->enabled ? b : nullptr;
  return nullptr;
}

// Unlike ButtonAt, this passes over a disabled target and keeps climbing to an enabled one.
DragTarget* Game::DragTargetAt(Vec2 screen) const {
  for (SceneObject* o = TopTargetAt(screen); o; o = o->parent())
    if (auto* d = o->GetComponent<DragTarget>(); d && d->enabled) return d;
  return nullptr;
}

bool Game::Dragging(int pointer) const {
  auto it = gestures_.find(pointer);
  return it != gestures_.end() && it->second.dragging;
}

Vec2 Game::CentreOf(const Button& b) {
  const auto* rt = b.object().GetComponent<RectTransform>();
  const Canvas* canvas = rt ? rt->canvas() : nullptr;
  return canvas ? canvas->CanvasToScreen(rt->rect().center()) : Vec2{};
}

// Filled in before the callbacks run, so they can ask the button which pointer acted, where, and
// whether a drag ended the press.
void Game::SetEvent(Button& b, int pointer, Vec2 screen, bool dragged) {
  b.eventPointer_ = pointer;
  b.eventScreen_ = screen;
  b.eventDragged_ = dragged;
}

bool Game::PressButton(Button& b, int pointer) {
  if (!inStep_) StartPending();  // as Press would, before the press is judged
  return PressAsInput(b, pointer, CentreOf(b));
}

bool Game::PressAsInput(Button& b, int pointer, Vec2 screen) {
  // A press made while other input is being handled is a consequence of that input and is not
  // reported to the tap.
  if (!OutsideInput()) return Press(b, pointer, screen);
  // Seen before it is handled, while the button surely exists; only a press it takes.
  if (b.interactable && b.enabled && b.object().activeInHierarchy() && !pressedBy_.count(pointer)) {
    InputEvent in;
    in.kind = InputEvent::Kind::Press;
    in.id = pointer;
    in.button = &b;
    Tap(in);
  }
  HandlingInput handling(handlingInput_);
  return Press(b, pointer, screen);
}

bool Game::TouchButton(Button& b, int pointer) {
  if (!inStep_) StartPending();
  const auto* rt = b.object().GetComponent<RectTransform>();
  const Canvas* canvas = rt ? rt->canvas() : nullptr;
  if (!canvas) return false;
  // Where a finger could touch it: its centre, else any other point of a grid over it that
  // nothing drawn over it covers (a panel in front of a screen-wide closer, say).
  const Rect r = rt->rect();
  constexpr int kGrid = 5;
  // The first pass tries only i = j = 2, where (2 + 0.5) / 5 is the middle; the second goes over
  // the points at 0.1, 0.3, 0.5, 0.7 and 0.9 of each side. ButtonAt rejects points where something
  // else is on top.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < kGrid; ++i)
      for (int j = 0; j < kGrid; ++j) {
        if (pass == 0 && (i != kGrid / 2 || j != kGrid / 2)) continue;
        const Vec2 at =
            canvas->CanvasToScreen({r.x + r.w * (static_cast<float>(i) + 0.5f) / kGrid,
                                    r.y + r.h * (static_cast<float>(j) + 0.5f) / kGrid});
        if (ButtonAt(at) == &b) return PressAsInput(b, pointer, at);
      }
  return false;
}

bool Game::Press(Button& b, int pointer, Vec2 screen) {
  if (!inStep_) StartPending();
  if (!b.interactable || !b.enabled || !b.object().activeInHierarchy()) return false;
  // A pointer holds one button at a time, while one button may be held by several pointers, which
  // is why pressCount_ is a count.
  if (pressedBy_.count(pointer)) return false;
  pressedBy_[pointer] = &b;
  ++b.pressCount_;
  SetEvent(b, pointer, screen, false);
  // Runs over a copy, as a callback may add or remove handlers on this same list.
  for (auto& f : std::vector(b.onPress)) f();
  return true;
}

void Game::ReleaseButton(int pointer) {
  if (!inStep_) StartPending();
  if (!OutsideInput()) return ReleaseButtonNow(pointer);
  // A release that matches no press is not reported.
  if (pressedBy_.count(pointer)) {
    InputEvent in;
    in.kind = InputEvent::Kind::Release;
    in.id = pointer;
    Tap(in);
  }
  HandlingInput handling(handlingInput_);
  ReleaseButtonNow(pointer);
}

void Game::ReleaseButtonNow(int pointer) {
  auto it = pressedBy_.find(pointer);
  if (it == pressedBy_.end()) return;
  Button* b = it->second;
  // The press is ended before any callback runs, so a callback may press again with the same
  // pointer.
  pressedBy_.erase(it);
  --b->pressCount_;
  SetEvent(*b, pointer, CentreOf(*b), false);
  for (auto& f : std::vector(b->onRelease)) f();
  // onRelease may have hidden the button, and then there is no click. Where the pointer is does
  // not matter here, unlike for an Up event.
  if (b->object().activeInHierarchy())
    for (auto& f : std::vector(b->onClick)) f();
}

// Ends a press that has turned into a drag: onRelease is called but onClick is not.
void Game::CancelPress(int pointer, Vec2 screen) {
  auto it = pressedBy_.find(pointer);
  if (it == pressedBy_.end()) return;
  Button* b = it->second;
  pressedBy_.erase(it);
  --b->pressCount_;
  SetEvent(*b, pointer, screen, true);
  for (auto& f : std::vector(b->onRelease)) f();
}

void Game::MoveGesture(int pointer, Vec2 screen) {
  auto it = gestures_.find(pointer);
  if (it == gestures_.end()) return;
  Gesture& g = it->second;
  DragTarget* target = g.target;
  if (!g.dragging) {
    const Vec2 moved = screen - g.start;
    // With a threshold of 10, a move from (0,0) to (6,8) is exactly 10 long and still no drag;
    // (6,9) is about 10.8 and starts one.
    if (std::hypot(moved.x, moved.y) <= target->dragThreshold) return;
    g.dragging = true;
    const Vec2 start = g.start;
    CancelPress(pointer, screen);
    target->OnBeginDrag(start);
    // The callbacks above may have removed this gesture, so it is looked up again instead of using
    // g.
    it = gestures_.find(pointer);
    if (it == gestures_.end()) return;
  }
  // Moves below the threshold do not update last, so the first OnDrag carries the whole distance
  // since the down.
  const Vec2 delta = screen - it->second.last;
  it->second.last = screen;
  target->OnDrag(delta, screen);
}

void Game::DispatchPointer(const PointerEvent& e) {
  if (!OutsideInput()) return DispatchPointerNow(e);
  InputEvent in;
  in.pointer = e;
  Tap(in);
  HandlingInput handling(handlingInput_);
  DispatchPointerNow(e);
}

void Game::DispatchPointerNow(const PointerEvent& e) {
  using T = PointerEvent::Type;
  if (!inStep_) StartPending();  // between steps: as the next step's input phase would
  if (e.type == T::Down) {
    // One down may both press a button and open a gesture, as with a button inside a draggable
    // list. Which it becomes is settled by the distance moved.
    if (Button* b = ButtonAt(e.screen)) Press(*b, e.pointer, e.screen);
    if (DragTarget* d = DragTargetAt(e.screen); d && !gestures_.count(e.pointer))
      gestures_[e.pointer] = {d, e.screen, e.screen, false};
  } else if (e.type == T::Move) {
    MoveGesture(e.pointer, e.screen);
  } else if (e.type == T::Up) {
    // An up far from the down is a drag even when no move came between them.
    MoveGesture(e.pointer, e.screen);
    // Taken out even if no drag began; in that case the up goes on to the button below. Removing
    // it before OnEndDrag lets the callback start afresh with this pointer.
    if (auto g = gestures_.extract(e.pointer); g && g.mapped().dragging) {
      g.mapped().target->OnEndDrag(e.screen);
      return;
    }
    auto it = pressedBy_.find(e.pointer);
    if (it == pressedBy_.end()) return;
    Button* b = it->second;
    pressedBy_.erase(it);
    --b->pressCount_;
    SetEvent(*b, e.pointer, e.screen, false);
    for (auto& f : std::vector(b->onRelease)) f();
    // A click needs the pointer still over the same button, judged after onRelease, which may have
    // covered or disabled it.
    if (b->object().activeInHierarchy() && ButtonAt(e.screen) == b)
      for (auto& f : std::vector(b->onClick)) f();
  }
}

void Game::DispatchWheel(Vec2 screen, Vec2 notches) {
  if (OutsideInput()) {
    InputEvent in;
    in.kind = InputEvent::Kind::Wheel;
    in.screen = screen;
    in.notches = notches;
    Tap(in);
  }
  HandlingInput handling(handlingInput_);
  if (DragTarget* d = DragTargetAt(screen)) d->OnWheel(notches);
}

void Game::NotifyPause(bool paused) {
  if (OutsideInput()) {
    InputEvent in;
    in.kind = InputEvent::Kind::Pause;
    in.down = paused;
    Tap(in);
  }
  HandlingInput handling(handlingInput_);
  std::vector<SceneObject*> all;
  CollectObjects(all, true);
  for (auto* o : all)
    for (auto& c : o->components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->awoken_)
        b->OnApplicationPause(paused);
}

// ---- contacts ----

namespace {
// Kind 0 is enter, 1 is stay and anything else is exit. The loop goes by index and reads the size
// each time, because a hook may add components to this object.
void DeliverTrigger(SceneObject& to, TriggerArea& other, int kind) {
  for (size_t i = 0; i < to.components().size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(to.components()[i].get());
    if (!b || !b->enabled || !b->started()) continue;
    if (kind == 0)
      b->OnTriggerEnter(other);
    else if (kind == 1)
      b->OnTriggerStay(other);
    else
      b->OnTriggerExit(other);
  }
}
uint32_t EffectBits(void* ctx) {
  return static_cast<Random*>(ctx)->Bits();
}
}  // namespace

void Game::RunContacts() {
  // The step's walks reuse their buffers: no allocation once the scene has settled.
  std::vector<SceneObject*>& objs = stepObjects_;
  objs.clear();
  CollectObjects(objs, true);
  std::vector<TriggerArea*>& areas = stepAreas_;
  std::vector<ParticleEffect*>& effects = stepEffects_;
  areas.clear();
  effects.clear();
  for (auto* o : objs)
    for (auto& c : o->components()) {
      if (!c->enabled) continue;
      // The kind bits stand in for a dynamic_cast on this walk over the components, so a bit must
      // be set only on components of that very type, or the static_cast is undefined.
      if (c->kinds_ & Component::kTriggerArea) {
        auto* a = static_cast<TriggerArea*>(c.get());
        // Zero means no id yet. Touches are keyed by id, so they survive a change in the order of
        // the areas from step to step.
        if (a->id_ == 0) a->id_ = NextId();
        areas.push_back(a);
      } else if (c->kinds_ & Component::kParticleEffect) {
        effects.push_back(static_cast<ParticleEffect*>(c.get()));
      }
    }

  // Particles move, then report what they hit.
  const float dt = time_.deltaTime();
  for (ParticleEffect* pe : effects) {
    pe->Simulate(dt, &EffectBits, &effectRandom_);
    if (pe->collision && !pe->particles_.empty()) {
      std::vector<SceneObject*> hitObjects;
      for (TriggerArea* a : areas) {
        if (&a->object() == &pe->object()) continue;
        bool hit = false;
        for (auto& p : pe->particles_) {
          if (p.age < 0 || !a->Contains(p.position)) continue;
          hit = true;
          // The particle is not skipped for the areas still to come in this loop, so one that lies
          // in two areas hits both.
          if (pe->killOnCollision) p.age = p.lifetime;  // removed at the next simulation
        }
        // An object is listed once, however many particles hit it or areas it has, and so gets one
        // call per effect and step.
        if (hit &&
            std::find(hitObjects.begin(), hitObjects.end(), &a->object()) == hitObjects.end())
          hitObjects.push_back(&a->object());
      }
      std::erase_if(pe->particles_, [](const Particle& p) { return p.age >= p.lifetime; });
      for (SceneObject* other : hitObjects) {
        SceneObject& self = pe->object();
        for (size_t i = 0; i < self.components().size(); ++i)
          if (auto* b = dynamic_cast<Behaviour*>(self.components()[i].get());
              b && b->enabled && b->started())
            b->OnParticleCollision(*other);
      }
    }
    if (!pe->triggerTargets.empty() && !pe->particles_.empty()) {
      bool report = false;
      for (auto& p : pe->particles_) {
        bool inside = false;
        for (TriggerArea* t : pe->triggerTargets)
          if (t && t->enabled && t->object().activeInHierarchy() && t->Contains(p.position))
            inside = true;
        // By default only a particle going from outside to inside counts; with triggerEveryStep
        // one that stays inside counts again. Several such particles still give a single
        // OnParticleTrigger in a step.
        if (inside && (!p.inside || pe->triggerEveryStep)) report = true;
        p.inside = inside;
      }
      if (report) {
        SceneObject& self = pe->object();
        for (size_t i = 0; i < self.components().size(); ++i)
          if (auto* b = dynamic_cast<Behaviour*>(self.components()[i].get());
              b && b->enabled && b->started())
            b->OnParticleTrigger();
      }
    }
  }

  // Trigger areas: pairs in hierarchy order, so the calls come in a fixed order.
  decltype(touching_) now;
  std::vector<std::pair<TriggerArea*, TriggerArea*>> enters, stays;
  std::vector<TriggerArea::World> placed;
  placed.reserve(areas.size());
  // Kept in the same order as areas, so placed[i] belongs to areas[i] in the pair loop.
  for (TriggerArea* a : areas) placed.push_back(a->world());
  for (size_t i = 0; i < areas.size(); ++i)
    for (size_t j = i + 1; j < areas.size(); ++j) {
      TriggerArea *a = areas[i], *b = areas[j];
      if (&a->object() == &b->object() || !TriggerArea::Overlaps(placed[i], placed[j])) continue;
      // The smaller id goes first, so areas 7 and 3 give the key (3, 7) whichever comes first in
      // the hierarchy.
      const auto key = std::minmax(a->id_, b->id_);
      if (auto it = touching_.find(key); it != touching_.end()) {
        stays.emplace_back(a, b);
        // Moves the entry out of the old table, so that after the loop the old table holds just
        // the touches that have ended.
        now.insert(touching_.extract(it));
      } else {
        enters.emplace_back(a, b);
        now.emplace(key, std::pair<Ref<TriggerArea>, Ref<TriggerArea>>{a, b});
      }
    }
  // What is left has ended: the areas moved apart, or one was hidden or disabled. A freed
  // area cannot be handed to anyone, so a touch it was part of ends without a call.
  std::vector<std::pair<TriggerArea*, TriggerArea*>> exits;
  for (auto& [key, touch] : touching_)
    if (touch.first && touch.second) exits.emplace_back(touch.first.get(), touch.second.get());
  // The table is complete before the first hook is called; the hooks work through the separate
  // lists.
  touching_ = std::move(now);
  for (auto& [a, b] : enters) {
    DeliverTrigger(a->object(), *b, 0);
    DeliverTrigger(b->object(), *a, 0);
  }
  for (auto& [a, b] : stays) {
    DeliverTrigger(a->object(), *b, 1);
    DeliverTrigger(b->object(), *a, 1);
  }
  // Behaviours on a hidden object are not called; the side still shown hears the end.
  for (auto& [a, b] : exits) {
    if (a->object().activeInHierarchy()) DeliverTrigger(a->object(), *b, 2);
    if (b->object().activeInHierarchy()) DeliverTrigger(b->object(), *a, 2);
  }
}

// ---- updates ----

void Game::CollectBehaviours() {
  std::vector<SceneObject*>& objs = stepObjects_;
  objs.clear();
  CollectObjects(objs, true);
  // This buffer is shared and walked while hooks run, so it must not be refilled from inside one.
  // Press and the other input calls therefore use StartPending only when inStep_ is false.
  std::vector<Behaviour*>& behaviours = stepBehaviours_;
  behaviours.clear();
  for (auto* o : objs)
    for (auto& c : o->components())
      if (c->kinds_ & Component::kBehaviour) behaviours.push_back(static_cast<Behaviour*>(c.get()));
}

void Game::StartCollected() {
  // Cleared first: what these hooks create is left for the next pass.
  unstarted_ = false;
  for (Behaviour* b : stepBehaviours_) {
    if (!b->awoken_ && b->object().activeInHierarchy()) {
      b->awoken_ = true;
      b->Awake();
    }
  }
  // A second loop, so the Awake pass is over before the first Start. A disabled behaviour is
  // passed over here and gets its Start after it is enabled, from RunUpdates, which comes by in
  // each step regardless of unstarted_.
  for (Behaviour* b : stepBehaviours_) {
    if (!b->started_ && b->enabled && b->object().activeInHierarchy()) {
      b->started_ = true;
      b->Start();
    }
  }
}

void Game::StartPending() {
  if (!unstarted_) return;
  // Outside a step these hooks belong to the next one: their routines count from the step
  // after it, as if they had run there.
  const bool wasInStep = inStep_;
  inStep_ = true;
  CollectBehaviours();
  StartCollected();
  inStep_ = wasInStep;
}

void Game::RunUpdates() {
  CollectBehaviours();
  StartCollected();
  std::vector<Behaviour*>& behaviours = stepBehaviours_;
  const float dt = time_.deltaTime();
  // Checked per behaviour, because an earlier Update may have disabled or hidden this one.
  // Behaviours created during the loop are not in the list and wait for the next step.
  for (Behaviour* b : behaviours)
    if (b->started_ && b->enabled && b->object().activeInHierarchy()) b->Update(dt);
}

// ---- scheduler ----

void Game::StartRoutine(Behaviour& owner, Routine routine, std::string name) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  auto s = std::make_unique<Scheduled>();
  s->owner = &owner;
  s->name = std::move(name);
  s->handle = h;
  // Started within step 10, it first counts time in step 11, since the scheduler of step 10 is
  // still to come. Started between steps, it counts from the step about to run.
  s->firstStep = inStep_ ? time_.step() + 1 : time_.step();
  // It runs at once up to its first wait.
  Resume(*s);
  // Room is asked for only after the first stretch, so a routine that ends without waiting needs
  // none. One that finds no room is dropped at its first wait.
  if (s->dead || !RoomFor(owner, s->name)) {
    Release(*s);
    return;
  }
  routines_.push_back(std::move(s));
}

// Unlike a routine, the call does not run at once even for 0 seconds; the scheduler makes it at
// the earliest in the first step that counts.
void Game::StartInvoke(Behaviour& owner, std::function<void()> call, float seconds,
                       std::string name) {
  if (!RoomFor(owner, name)) return;
  auto s = std::make_unique<Scheduled>();
  s->owner = &owner;
  s->name = std::move(name);
  s->call = std::move(call);
  s->wait = seconds;
  s->firstStep = inStep_ ? time_.step() + 1 : time_.step();
  routines_.push_back(std::move(s));
}

// Only marks them. Entries are removed elsewhere, so a routine may stop itself or others while the
// scheduler is walking the list.
void Game::StopRoutines(const Behaviour& owner, std::string_view name, bool all) {
  for (auto& s : routines_)
    if (s->owner == &owner && (all || s->name == name)) s->dead = true;
}

bool Game::IsRunning(const Behaviour& owner, std::string_view name) const {
  for (auto& s : routines_)
    if (!s->dead && s->owner == &owner && s->name == name) return true;
  return false;
}

// The limit is per owner and counts live entries only. overfull_ keeps the error to one per owner,
// until ForgetBehaviour clears it.
bool Game::RoomFor(const Behaviour& owner, std::string_view name) {
  size_t waiting = 0;
  for (auto& s : routines_)
    if (!s->dead && s->owner == &owner) ++waiting;
  if (waiting < kMaxWaiting) return true;
  if (overfull_.insert(&owner).second)
    log().Error("{}: {} routines already wait; \"{}\" and any more are dropped",
                owner.object().name, waiting, name);
  return false;
}

void Game::ForgetBehaviour(const Behaviour& b) {
  overfull_.erase(&b);
  // The owner pointer is cleared as well as the routine marked dead, because CancelRoutinesOf
  // follows the owner of entries not yet removed.
  for (auto& s : routines_)
    if (s->owner == &b) {
      s->dead = true;
      s->owner = nullptr;
    }
}

void Game::Resume(Scheduled& s) {
  // A routine may start another while it runs, which comes back here before the first is done; the
  // outer one is put back afterwards. ReleaseDead relies on this, as a coroutine's frame must not
  // be destroyed while it executes.
  Scheduled* outer = running_;
  running_ = &s;
  s.handle.resume();
  running_ = outer;
  if (s.handle.done())
    s.dead = true;
  else {
    auto& p = s.handle.promise();
    s.wait = p.wait;
    s.realtime = p.realtime;
    // Each wait starts from zero; time by which the last one overran is not carried over.
    s.waited = 0;
  }
}

// Clearing the handle makes a second call harmless; destroying a frame twice would be undefined.
void Game::Release(Scheduled& s) {
  if (s.handle) s.handle.destroy();
  s.handle = {};
  s.dead = true;
}

void Game::ReleaseDead() {
  for (auto& s : routines_)
    if (s->dead && s.get() != running_) Release(*s);
  std::erase_if(routines_, [this](auto& s) { return s->dead && s.get() != running_; });
}

void Game::RunScheduler() {
  const float scaled = time_.deltaTime();
  // By index, because resumed routines may append to routines_. The reference s survives a
  // reallocation, since the vector holds pointers and not the entries themselves.
  for (size_t i = 0; i < routines_.size(); ++i) {
    Scheduled& s = *routines_[i];
    // Started during this step: its time counts from the next one.
    if (s.dead || s.firstStep > time_.step()) continue;
    // Realtime waits gain a full step even while the game is frozen or its time scale is 0.
    s.waited += s.realtime ? Time::kStep : scaled;
    if (s.handle) {
      auto& until = s.handle.promise().until;
      // A condition replaces the wait altogether and is asked once per step. Otherwise a wait of
      // 0.5 seconds ends after 30 full steps of 1/60, even if the sum lands a hair below 0.5.
      const bool ready = until ? until() : s.waited + kWaitSlack >= s.wait;
      if (ready) Resume(s);
    } else if (s.waited + kWaitSlack >= s.wait) {
      // Marked dead before the call, so that from inside it IsRunning no longer finds this entry
      // and it takes no place in RoomFor when the call schedules itself again.
      s.dead = true;
      auto call = std::move(s.call);
      call();
    }
  }
  // Swept after the walk, because erasing during it would shift the indexes.
  for (auto& s : routines_)
    if (s->dead) Release(*s);
  std::erase_if(routines_, [](auto& s) { return s->dead; });
}

void Game::CancelRoutinesOf(SceneObject& object) {
  for (auto& s : routines_)
    if (s->owner && s->owner->object().IsDescendantOf(object)) {
      s->dead = true;
      s->owner = nullptr;
    }
}

// ---- end of step ----

void Game::Depart(SceneObject& o) {
  for (auto& c : o.components()) {
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->awoken_)
      b->OnDestroy();
    else if (auto* source = dynamic_cast<AudioSource*>(c.get()))
      source->Gone();
  }
}

void Game::DestroyNow(SceneObject& object) {
  CancelRoutinesOf(object);
  std::vector<SceneObject*> all;
  PreOrder(object, false, all);
  // The whole subtree is marked before the first OnDestroy, so a hook that calls Destroy on any
  // part of it queues nothing that would be freed by the time the queue is read.
  for (auto* o : all) o->destroyed_ = true;
  for (auto* o : all) {
    Depart(*o);
    std::erase_if(pressedBy_, [o](auto& kv) { return &kv.second->object() == o; });
    std::erase_if(gestures_, [o](auto& kv) { return &kv.second.target->object() == o; });
    if (listener_ == o) listener_ = nullptr;
  }
  // Out of the tree but still alive, held by gone until the reset at the end.
  std::unique_ptr<SceneObject> gone = Detach(object);
  // Frames of cancelled routines go before the behaviours they point to.
  ReleaseDead();
  gone.reset();
}

void Game::FinishStep() {
  // A destroy may be asked for by OnDestroy of another; run until none are left.
  while (!pendingDestroy_.empty()) {
    std::vector<SceneObject*> batch = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    // Objects inside another destroyed subtree go with it.
    std::vector<SceneObject*> tops;
    // If A and its child B were both destroyed, only A is kept: DestroyNow(A) frees B as well, and
    // handling B afterwards would touch freed memory.
    for (SceneObject* o : batch) {
      bool insideOther = false;
      for (SceneObject* p = o->parent(); p; p = p->parent())
        if (p->destroyed_) insideOther = true;
      if (!insideOther) tops.push_back(o);
    }
    for (SceneObject* o : tops) DestroyNow(*o);
  }
  if (!pendingScene_.empty()) {
    // Moved out and cleared first, so a LoadScene called from the new scene's Awake is kept for
    // the end of the next step.
    std::string next = std::move(pendingScene_);
    pendingScene_.clear();
    LoadSceneNow(next);
  }
}

}  // namespace mikiri
