#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Contacts.h"
#include "platform/Game.h"
#include "platform/Ui.h"

namespace mikiri {
namespace {

// A game with no scene file behind it: objects are made in the test.
// The last "end N" a Recorder wrote, or "" while its routine still waits.
std::string LastEnd(const std::vector<std::string>& ev) {
  for (auto it = ev.rbegin(); it != ev.rend(); ++it)
    if (it->rfind("end", 0) == 0) return *it;
  return "";
}

struct Fixture {
  Log log;
  RecordingAudio audio;
  Services services{nullptr, &log, &audio, nullptr, nullptr};
  Game game{7, services, "."};
  Fixture() {
    game.RegisterScene("Empty", [](Game&) {});
    game.LoadSceneNow("Empty");
  }
};

class Recorder : public Behaviour {
 public:
  std::vector<std::string>* events = nullptr;
  void Awake() override { events->push_back("awake " + object().name); }
  void Start() override { events->push_back("start " + object().name); }
  void OnTriggerEnter(TriggerArea& other) override {
    events->push_back("enter " + other.object().name);
  }
  void OnTriggerStay(TriggerArea& other) override {
    events->push_back("stay " + other.object().name);
  }
  void OnTriggerExit(TriggerArea& other) override {
    events->push_back("exit " + other.object().name);
  }
  Routine Wait(float seconds) {
    events->push_back("begin");
    co_await Seconds(seconds);
    events->push_back("end " + std::to_string(game().time().step()));
  }
};

TEST(Routines, ZeroWaitResumesOnTheNextStep) {
  Fixture f;
  std::vector<std::string> ev;
  auto& r = f.game.CreateObject("r").AddComponent<Recorder>();
  r.events = &ev;
  f.game.Step();  // step 0: awake, start
  r.StartRoutine(r.Wait(0));
  EXPECT_EQ(ev.back(), "begin");
  f.game.Step();  // step 1
  EXPECT_EQ(LastEnd(ev), "end 1");
}

TEST(Routines, WaitsCountScaledTimeAndStandStillAtScaleZero) {
  Fixture f;
  std::vector<std::string> ev;
  auto& r = f.game.CreateObject("r").AddComponent<Recorder>();
  r.events = &ev;
  r.StartRoutine(r.Wait(0.2f));
  f.game.Steps(11);
  EXPECT_EQ(LastEnd(ev), "");
  f.game.SetTimeScale(0);
  f.game.Steps(100);
  EXPECT_EQ(LastEnd(ev), "");
  f.game.SetTimeScale(1);
  f.game.Step();  // the twelfth step of scaled time reaches 0.2 s
  EXPECT_EQ(LastEnd(ev), "end 111");
  // At half speed the same wait takes twice the steps.
  f.game.SetTimeScale(0.5f);
  r.StartRoutine(r.Wait(0.2f));
  f.game.Steps(23);
  EXPECT_EQ(LastEnd(ev), "end 111");
  f.game.Step();
  EXPECT_EQ(LastEnd(ev), "end 135");
}

// A freeze (the counter's hit-stop): the steps pass no scaled time, so waits stand still,
// and the time scale is never touched, so a pause that comes and goes meanwhile leaves it as
// the pause found it. A second freeze inside the first does not add to it.
TEST(Routines, AFreezeStopsScaledTimeForItsStepsAndLeavesTheScale) {
  Fixture f;
  std::vector<std::string> ev;
  auto& r = f.game.CreateObject("r").AddComponent<Recorder>();
  r.events = &ev;
  r.StartRoutine(r.Wait(0.1f));
  f.game.Steps(3);
  f.game.Freeze(4);
  f.game.Freeze(2);
  const double before = f.game.time().time();
  f.game.SetTimeScale(0);  // paused during the freeze...
  f.game.Step();
  f.game.SetTimeScale(1);  // ...and back
  f.game.Steps(3);
  EXPECT_EQ(f.game.time().time(), before);
  EXPECT_EQ(LastEnd(ev), "");
  EXPECT_FLOAT_EQ(f.game.time().timeScale(), 1);
  f.game.Steps(2);
  EXPECT_EQ(LastEnd(ev), "");
  f.game.Step();  // the sixth step of running time
  EXPECT_EQ(LastEnd(ev), "end 9");
  // A freeze while paused ends with the pause still on.
  f.game.SetTimeScale(0);
  f.game.Freeze(3);
  f.game.Steps(5);
  EXPECT_FLOAT_EQ(f.game.time().timeScale(), 0);
}

TEST(Routines, EndWithTheirOwnerObject) {
  Fixture f;
  std::vector<std::string> ev;
  SceneObject& o = f.game.CreateObject("r");
  auto& r = o.AddComponent<Recorder>();
  r.events = &ev;
  r.StartRoutine(r.Wait(0.1f));
  r.Invoke([&] { ev.push_back("invoked"); }, 0.1f);
  f.game.Destroy(o);
  f.game.Steps(20);
  EXPECT_EQ(ev, (std::vector<std::string>{"begin", "awake r", "start r"}));
  EXPECT_EQ(f.game.runningRoutines(), 0u);
}

TEST(Routines, StopByNameAndDelayedCalls) {
  Fixture f;
  std::vector<std::string> ev;
  auto& r = f.game.CreateObject("r").AddComponent<Recorder>();
  r.events = &ev;
  r.StartRoutine(r.Wait(0.5f), "Wait");
  EXPECT_TRUE(r.IsRunning("Wait"));
  r.StopRoutine("Wait");
  EXPECT_FALSE(r.IsRunning("Wait"));
  int calls = 0;
  r.Invoke([&] { ++calls; }, 0.05f, "Later");
  f.game.Steps(2);
  EXPECT_EQ(calls, 0);
  f.game.Step();
  EXPECT_EQ(calls, 1);
  f.game.Steps(60);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(std::count(ev.begin(), ev.end(), std::string("begin")), 1);
  EXPECT_TRUE(std::none_of(ev.begin(), ev.end(), [](auto& e) { return e.rfind("end", 0) == 0; }));
}

// Starts a timed sequence or a delayed call of 0.1 s every step, numbered in order.
class Flooder : public Behaviour {
 public:
  bool delayedCalls = false;
  int started = 0;
  std::vector<int> ended;
  Routine Wait(int n) {
    co_await Seconds(0.1f);
    ended.push_back(n);
  }
  void Update(float) override {
    const int n = started++;
    if (delayedCalls)
      Invoke([this, n] { ended.push_back(n); }, 0.1f, "Flood");
    else
      StartRoutine(Wait(n), "Flood");
  }
};

// While time stands still so do the waits, and what a behaviour starts then stays. What one
// behaviour has waiting is bounded: past the bound what it starts is dropped, with one error,
// and what was already waiting goes on once time runs. Another behaviour is not held back,
// and a destroyed owner's routines go with it at the end of the step.
TEST(Routines, WhatWaitsWhileTimeStandsStillIsBoundedPerBehaviour) {
  const struct {
    const char* what;
    bool delayedCalls;
    bool hitStop;  // else time scale 0
  } cases[] = {
      {"routines at time scale 0", false, false},
      {"delayed calls at time scale 0", true, false},
      {"routines in a hit-stop", false, true},
      {"delayed calls in a hit-stop", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    std::vector<std::string> errors;
    f.log.SetSink([&](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors.emplace_back(line);
    });
    SceneObject& o = f.game.CreateObject("flood");
    auto& flood = o.AddComponent<Flooder>();
    flood.delayedCalls = c.delayedCalls;
    auto& quiet = f.game.CreateObject("quiet").AddComponent<Flooder>();
    quiet.enabled = false;
    const int stopped = 1000;
    if (c.hitStop)
      f.game.Freeze(stopped);
    else
      f.game.SetTimeScale(0);
    f.game.Steps(stopped);
    EXPECT_EQ(flood.started, stopped);
    EXPECT_EQ(f.game.runningRoutines(), Game::kMaxWaiting);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("flood"), std::string::npos) << errors[0];
    quiet.StartRoutine(quiet.Wait(-1));
    EXPECT_EQ(f.game.runningRoutines(), Game::kMaxWaiting + 1);

    // Time runs again: the first ones started end, in order, and nothing else is left.
    flood.enabled = false;
    f.game.SetTimeScale(1);
    f.game.Steps(10);
    std::vector<int> first(Game::kMaxWaiting);
    for (size_t i = 0; i < first.size(); ++i) first[i] = static_cast<int>(i);
    EXPECT_EQ(flood.ended, first);
    EXPECT_EQ(quiet.ended, std::vector<int>{-1});
    EXPECT_EQ(f.game.runningRoutines(), 0u);

    // Full again, then its object goes: so does all it had waiting, and no second error.
    flood.enabled = true;
    f.game.SetTimeScale(0);
    f.game.Steps(100);
    EXPECT_EQ(f.game.runningRoutines(), Game::kMaxWaiting);
    f.game.Destroy(o);
    f.game.Step();
    EXPECT_EQ(f.game.runningRoutines(), 0u);
    EXPECT_EQ(errors.size(), 1u);
  }
}

TEST(Objects, DestroyedObjectIsGoneAfterTheStepNotBefore) {
  Fixture f;
  SceneObject& o = f.game.CreateObject("Enemy");
  o.tag = "Enemy";
  struct Killer : Behaviour {
    bool* seenAfterDestroy = nullptr;
    void Update(float) override {
      if (SceneObject* e = game().Find("Enemy")) {
        game().Destroy(*e);
        *seenAfterDestroy = game().Find("Enemy") != nullptr;
      }
    }
  };
  bool seen = false;
  f.game.CreateObject("k").AddComponent<Killer>().seenAfterDestroy = &seen;
  f.game.Step();
  EXPECT_TRUE(seen);
  EXPECT_EQ(f.game.Find("Enemy"), nullptr);
}

TEST(Objects, FindWithTagSkipsRetaggedAndHiddenObjects) {
  Fixture f;
  SceneObject& a = f.game.CreateObject("a");
  SceneObject& b = f.game.CreateObject("b");
  a.tag = b.tag = "Enemy";
  EXPECT_EQ(f.game.FindWithTag("Enemy"), &a);
  a.tag = "Null";
  EXPECT_EQ(f.game.FindWithTag("Enemy"), &b);
  b.SetActive(false);
  EXPECT_EQ(f.game.FindWithTag("Enemy"), nullptr);
}

TEST(Objects, PathLookupAndWorldPosition) {
  Fixture f;
  SceneObject& root = f.game.CreateObject("Canvas");
  SceneObject& slider = root.AddChild("HPSlider");
  slider.AddChild("HPTx");
  EXPECT_EQ(root.Find("HPSlider/HPTx"), slider.child(0));
  EXPECT_EQ(root.Find("HPTx"), slider.child(0));  // a single name looks deeper too
  EXPECT_EQ(root.Find("HPSlider/Nope"), nullptr);
  EXPECT_EQ(f.game.Find("Canvas/HPSlider/HPTx"), slider.child(0));
  root.localPosition = {1, 2, 0};
  root.localScale = {2, 2, 1};
  slider.localPosition = {1, 1, 0};
  EXPECT_EQ(slider.position(), (Vec3{3, 4, 0}));
  slider.SetPosition({5, 2, 0});
  EXPECT_EQ(slider.localPosition, (Vec3{2, 0, 0}));
}

TEST(Objects, AwakeOnFirstActivationStartBeforeFirstUpdate) {
  Fixture f;
  std::vector<std::string> ev;
  SceneObject& o = f.game.CreateObject("hidden");
  o.SetActive(false);
  o.AddComponent<Recorder>().events = &ev;
  f.game.Steps(3);
  EXPECT_TRUE(ev.empty());
  o.SetActive(true);
  EXPECT_EQ(ev, std::vector<std::string>{"awake hidden"});
  f.game.Step();
  EXPECT_EQ(ev.back(), "start hidden");
}

TEST(Contacts, EnterOncePerTouchThenStayEachStepThenExit) {
  Fixture f;
  std::vector<std::string> ev;
  SceneObject& hit = f.game.CreateObject("hit");
  hit.AddComponent<TriggerArea>().size = {1, 1};
  hit.AddComponent<Recorder>().events = &ev;
  SceneObject& body = f.game.CreateObject("body");
  body.AddComponent<TriggerArea>();
  body.localPosition = {5, 0, 0};
  f.game.Step();
  ev.clear();
  f.game.Step();
  EXPECT_TRUE(ev.empty());
  body.localPosition = {0.9f, 0, 0};
  f.game.Steps(3);
  EXPECT_EQ(ev, (std::vector<std::string>{"enter body", "stay body", "stay body"}));
  ev.clear();
  body.localPosition = {5, 0, 0};
  f.game.Step();
  EXPECT_EQ(ev, std::vector<std::string>{"exit body"});
  body.localPosition = {0.9f, 0, 0};
  f.game.Step();
  ev.clear();
  body.SetActive(false);  // the touch ends; touching again is a new enter
  f.game.Step();
  body.SetActive(true);
  f.game.Step();
  EXPECT_EQ(ev, (std::vector<std::string>{"exit body", "enter body"}));
}

// Hiding an object or disabling its area ends its touches like moving apart does. Only
// behaviours on shown objects hear it; an area that is destroyed ends its touches unheard.
TEST(Contacts, AnAreaThatGoesAwayEndsItsTouches) {
  Fixture f;
  std::vector<std::string> hitEvents, bodyEvents;
  SceneObject& hit = f.game.CreateObject("hit");
  auto& hitArea = hit.AddComponent<TriggerArea>();
  hit.AddComponent<Recorder>().events = &hitEvents;
  SceneObject& body = f.game.CreateObject("body");
  body.AddComponent<TriggerArea>();
  body.AddComponent<Recorder>().events = &bodyEvents;
  body.localPosition = {5, 0, 0};
  f.game.Step();  // awake and start, apart
  const auto takeBoth = [&] {
    std::vector<std::string> both = hitEvents;
    both.insert(both.end(), bodyEvents.begin(), bodyEvents.end());
    hitEvents.clear();
    bodyEvents.clear();
    return both;
  };
  takeBoth();
  body.localPosition = {};
  f.game.Step();
  EXPECT_EQ(takeBoth(), (std::vector<std::string>{"enter body", "enter hit"}));

  hitArea.enabled = false;  // the object stays shown: both sides hear the end
  f.game.Step();
  EXPECT_EQ(takeBoth(), (std::vector<std::string>{"exit body", "exit hit"}));
  hitArea.enabled = true;
  f.game.Step();
  EXPECT_EQ(takeBoth(), (std::vector<std::string>{"enter body", "enter hit"}));

  hit.SetActive(false);  // hidden: its own behaviours are not called
  f.game.Step();
  EXPECT_EQ(takeBoth(), std::vector<std::string>{"exit hit"});
  hit.SetActive(true);
  f.game.Step();
  EXPECT_EQ(takeBoth(), (std::vector<std::string>{"enter body", "enter hit"}));

  f.game.Destroy(body);  // still there for this step, freed at its end
  f.game.Step();
  EXPECT_EQ(takeBoth(), (std::vector<std::string>{"stay body", "stay hit"}));
  f.game.Step();
  EXPECT_TRUE(takeBoth().empty());
}

// Whenever a behaviour is made, its Start comes before any contact reaches it: a hit box
// already lying where a new object appears finds it started.
TEST(Contacts, ABehaviourIsStartedBeforeAContactReachesIt) {
  enum class MadeBy { Update, Routine, QueuedTap, TapBetweenSteps };
  struct Case {
    const char* name;
    MadeBy by;
  };
  const Case cases[] = {{"an update", MadeBy::Update},
                        {"a timed sequence", MadeBy::Routine},
                        {"a tap in the input phase", MadeBy::QueuedTap},
                        {"a tap between steps", MadeBy::TapBetweenSteps}};
  struct Maker : Behaviour {
    std::function<void()> make;
    bool armed = false;
    void Update(float) override {
      if (armed) make();
      armed = false;
    }
    Routine Later() {
      co_await Seconds(0);
      make();
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    std::vector<std::string> ev;
    SceneObject& hitBox = f.game.CreateObject("hitBox");
    hitBox.AddComponent<TriggerArea>().size = {1, 1};
    SceneObject& canvas = f.game.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<RectTransform>();
    SceneObject& button = canvas.AddChild("Button");
    button.AddComponent<RectTransform>().sizeDelta = {100, 50};
    button.AddComponent<Image>();
    auto& maker = f.game.CreateObject("maker").AddComponent<Maker>();
    maker.make = [&] {
      SceneObject& o = f.game.CreateObject("new");
      o.AddComponent<TriggerArea>();
      o.AddComponent<Recorder>().events = &ev;
      f.game.AwakeSubtree(o);
    };
    button.AddComponent<Button>().onClick.push_back(maker.make);
    f.game.Step();
    auto* rect = button.GetComponent<RectTransform>();
    const Vec2 at = rect->canvas()->CanvasToScreen(rect->rect().center());
    switch (c.by) {
      case MadeBy::Update:
        maker.armed = true;
        break;
      case MadeBy::Routine:
        maker.StartRoutine(maker.Later());
        break;
      case MadeBy::QueuedTap:
        f.game.QueuePointer({0, PointerEvent::Type::Down, at});
        f.game.QueuePointer({0, PointerEvent::Type::Up, at});
        break;
      case MadeBy::TapBetweenSteps:
        f.game.DispatchPointer({0, PointerEvent::Type::Down, at});
        f.game.DispatchPointer({0, PointerEvent::Type::Up, at});
        break;
    }
    f.game.Steps(3);
    ASSERT_GE(ev.size(), 3u);
    EXPECT_EQ(ev[0], "awake new");
    EXPECT_EQ(ev[1], "start new");
    EXPECT_EQ(ev[2], "enter hitBox");
  }
}

struct UiFixture : Fixture {
  SceneObject* canvas;
  SceneObject* MakeButton(SceneObject& parent, const std::string& name, Vec2 pos, int* clicks) {
    SceneObject& b = parent.AddChild(name);
    auto& rt = b.AddComponent<RectTransform>();
    rt.anchoredPosition = pos;
    rt.sizeDelta = {100, 50};
    b.AddComponent<Image>();
    b.AddComponent<Button>().onClick.push_back([clicks] { ++*clicks; });
    return &b;
  }
  UiFixture() {
    canvas = &game.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
  }
  void Tap(SceneObject& o) {
    const Vec2 p = o.GetComponent<RectTransform>()->canvas()->CanvasToScreen(
        o.GetComponent<RectTransform>()->rect().center());
    game.DispatchPointer({0, PointerEvent::Type::Down, p});
    game.DispatchPointer({0, PointerEvent::Type::Up, p});
  }
};

TEST(Ui, HiddenButtonTakesNoTouchAndTopmostWins) {
  UiFixture f;
  int under = 0, over = 0;
  SceneObject* a = f.MakeButton(*f.canvas, "Under", {0, 0}, &under);
  SceneObject* b = f.MakeButton(*f.canvas, "Over", {10, 0}, &over);
  f.Tap(*a);  // Over is drawn later and covers the centre of Under
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 0);
  b->SetActive(false);
  f.Tap(*b);
  f.Tap(*a);
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 2);
  a->GetComponent<Button>()->interactable = false;
  f.Tap(*a);
  EXPECT_EQ(under, 2);
}

TEST(Ui, SliderValueStaysWithinZeroAndOne) {
  Slider s;
  s.value = 1.5f;
  EXPECT_EQ(float(s.value), 1.f);
  s.value -= 3;
  EXPECT_EQ(float(s.value), 0.f);
  s.value = 0.25f;
  s.value += 0.5f;
  EXPECT_FLOAT_EQ(s.value, 0.75f);
}

TEST(RandomRanges, BothRulesHitTheirEnds) {
  Random r(42);
  int lo = 0, hi = 0, outside = 0;
  for (int i = 0; i < 200000; ++i) {
    const int v = r.Range(1, 5);
    lo += v == 1;
    hi += v == 4;
    outside += v < 1 || v > 4;
  }
  EXPECT_GT(lo, 40000);
  EXPECT_GT(hi, 40000);
  EXPECT_EQ(outside, 0);
  int flo = 0, fhi = 0, fout = 0;
  for (int i = 0; i < 2000000; ++i) {
    const float v = r.Range(0.f, 100.f);
    flo += v == 0.f;
    fhi += v == 100.f;
    fout += v < 0.f || v > 100.f;
  }
  EXPECT_GT(flo, 0);
  EXPECT_GT(fhi, 0);
  EXPECT_EQ(fout, 0);
  EXPECT_EQ(r.Range(3, 3), 3);
}

TEST(RandomRanges, SameSeedSameDraws) {
  Random a(9), b(9);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}

}  // namespace
}  // namespace mikiri

namespace mikiri {
namespace {

TEST(HeadlessAudio, KeepsOnlyWhatIsUnreadAndAtMostAWindow) {
  Fixture f;
  auto& bell = f.game.CreateObject("Bell").AddComponent<AudioSource>();
  bell.clip = "Bell";
  for (int i = 0; i < 3; ++i) bell.Play();
  EXPECT_EQ(f.audio.Take().size(), 3u);
  EXPECT_TRUE(f.audio.Take().empty());  // taken plays are gone

  // Nobody reads for a long while: the latest window is what is left.
  const size_t many = RecordingAudio::kKept + 1000;
  for (size_t i = 0; i < many; ++i) {
    bell.PlayOneShot();
    bell.Stop();
    f.game.Step();
  }
  const std::vector<SoundPlay> kept = f.audio.Take();
  ASSERT_EQ(kept.size(), RecordingAudio::kKept);
  EXPECT_EQ(kept.front().step, 1000u);  // the first 1,000 went, in order
  EXPECT_EQ(kept.back().step, many - 1);
  EXPECT_EQ(f.audio.dropped(), 1000u);
  ASSERT_EQ(f.audio.stops().size(), RecordingAudio::kKept);
  EXPECT_EQ(f.audio.stops().back().second, many - 1);
}

}  // namespace
}  // namespace mikiri

namespace mikiri {
namespace {

// On a UI object the animator's offset moves the anchored position (a UI rect ignores the
// transform's position) and its tint multiplies the graphic's own colour.
TEST(AnimatorOnUi, MovesTheRectAndTintsTheGraphicFromItsRest) {
  Fixture f;
  SceneObject& canvas = f.game.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  SceneObject& label = f.game.CreateObject("Label", &canvas);
  auto& rt = label.AddComponent<RectTransform>();
  rt.anchoredPosition = {10, 20};
  auto& text = label.AddComponent<Text>();
  text.color = Color::Rgb(0xff8000);
  auto& ani = label.AddComponent<Animator>();
  ani.SetTarget(&label);
  AnimKey from;
  from.offset = {0, 100, 0};
  from.tint = {1, 1, 1, 0};
  AnimKey to;
  to.t = 1;
  ani.AddState(MakeAnimState("Drop", 1, false, "", {from, to}));
  f.game.Step();
  EXPECT_FLOAT_EQ(rt.anchoredPosition.y, 120 - 100.f / 60);
  EXPECT_NEAR(text.color.a, 1.f / 60, 1e-5);
  EXPECT_FLOAT_EQ(text.color.g, Color::Rgb(0xff8000).g);
  EXPECT_EQ(label.localPosition, Vec3{}) << "the transform stays";
  f.game.Steps(30);
  EXPECT_NEAR(rt.anchoredPosition.y, 20 + 100 * (1 - 31.f / 60), 1e-3);
  EXPECT_NEAR(text.color.a, 31.f / 60, 1e-4);
  f.game.Steps(40);
  EXPECT_FLOAT_EQ(rt.anchoredPosition.x, 10);
  EXPECT_FLOAT_EQ(rt.anchoredPosition.y, 20);
  EXPECT_EQ(text.color, Color::Rgb(0xff8000));
}

}  // namespace
}  // namespace mikiri
