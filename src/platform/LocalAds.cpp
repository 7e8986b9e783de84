/*
 * Plays the part of an advert network inside the game, for banners, interstitials and a single
 * rewarded video. All three use the same Load record: StartLoad sets a countdown, Advance runs it
 * down, and Answer decides between Loaded and Failed. Attach has to come before anything can be
 * shown, since it builds the screens and the clock object that drives Advance. A show call needs a
 * Loaded advert and a screen free of other full-screen adverts; closing resets the record, so a
 * new load must come first. Events and pause notices go out through Post rather than being called
 * directly.
 */
#include "platform/LocalAds.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/Game.h"
#include "platform/Ui.h"

namespace mikiri {

// Runs the service on the game's clock: one Advance per step, on unscaled time, so adverts
// go on while the game stands still.
class LocalAdsClock : public Behaviour {
 public:
  // Null until Attach sets it and again once the service is destroyed; Update then does nothing.
  LocalAds* ads = nullptr;
  void Update(float) override {
    if (ads) ads->Advance(game().time().unscaledDeltaTime());
  }
};

namespace {

constexpr double kVideoSceneSeconds = 5;  // a video shows each advert this long in turn
const Color kScreenBlack = Color::Rgb(0x000000);
const Color kBadge = Color::Rgb(0xffd34a);
const Color kInk = Color::Rgb(0x2a1a12);
const Color kCaptionBand = Color::Rgb(0x000000, 0.6f);

// Takes over a RectTransform the object already has instead of adding a second. Both anchors get
// the same point, so the rectangle keeps the given size rather than stretching with its parent.
RectTransform& Place(SceneObject& o, Vec2 anchor, Vec2 pivot, Vec2 at, Vec2 size) {
  auto* existing = o.GetComponent<RectTransform>();
  auto& rt = existing ? *existing : o.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = anchor;
  rt.pivot = pivot;
  rt.anchoredPosition = at;
  rt.sizeDelta = size;
  return rt;
}

SceneObject& FillChild(SceneObject& parent, std::string name) {
  SceneObject& o = parent.AddChild(std::move(name));
  o.AddComponent<RectTransform>().Stretch();
  return o;
}

Image& Paint(SceneObject& o, Color color, bool takesTouches = true) {
  auto& image = o.AddComponent<Image>();
  image.color = color;
  image.raycastTarget = takesTouches;
  return image;
}

// Touches pass through the text, so a label lying over a button does not take the button's taps.
// The reference lets callers adjust what differs, such as the alignment.
Text& Write(SceneObject& o, std::string text, int size, Color color = Color::Rgb(0xffffff)) {
  auto& t = o.AddComponent<Text>();
  t.text = std::move(text);
  t.fontSize = size;
  t.fontStyle = FontStyle::Bold;
  t.color = color;
  t.outline = kInk;
  t.raycastTarget = false;
  return t;
}

// The small yellow mark that tells an advert from the game.
void Badge(SceneObject& parent, Vec2 at, Vec2 size, int fontSize) {
  SceneObject& badge = parent.AddChild("AdBadge");
  Place(badge, {0, 1}, {0, 1}, at, size);
  Paint(badge, kBadge, false);
  SceneObject& text = FillChild(badge, "Text");
  // Write outlines in the same ink this text is filled with, so the outline is made fully
  // transparent here.
  Write(text, "広告", fontSize, kInk).outline = {0, 0, 0, 0};
}

Button& CloseButton(SceneObject& parent, std::string name) {
  SceneObject& o = parent.AddChild(std::move(name));
  // Anchor and pivot are both the top right corner, so the negative offsets bring the button 12
  // units in from each edge.
  Place(o, {1, 1}, {1, 1}, {-12, -12}, {52, 52});
  Paint(o, Color::Rgb(0x202020, 0.85f));
  Write(FillChild(o, "Text"), "×", 34);
  return o.AddComponent<Button>();
}

// A full-screen advert's picture and caption band.
void FullScreenParts(SceneObject& screen, Image*& picture, Text*& caption) {
  SceneObject& art = screen.AddChild("Creative");
  Place(art, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 450});
  picture = &Paint(art, Color::Rgb(0xffffff), false);
  // Art that is not 16:9 keeps its shape inside the 800 × 450 frame instead of being stretched to
  // it.
  picture->preserveAspect = true;
  SceneObject& band = screen.AddChild("CaptionBand");
  Place(band, {0.5f, 0}, {0.5f, 0}, {0, 0}, {800, 64});
  Paint(band, kCaptionBand, false);
  caption = &Write(FillChild(band, "Caption"), "", 24);
}

}  // namespace

// random_ takes its seed from options_, as the parameter has been moved from by then. This relies
// on options_ being declared before random_ in the class.
LocalAds::LocalAds(LocalAdsOptions options, std::vector<AdCreative> creatives)
    : options_(std::move(options)), creatives_(std::move(creatives)), random_(options_.seed) {
  // NaN compares false with both bounds, so clamp alone would let it through; a rate that is not
  // finite becomes 1 first. Otherwise 1.7 becomes 1 and -0.2 becomes 0.
  options_.fillRate =
      std::clamp(std::isfinite(options_.fillRate) ? options_.fillRate : 1.0, 0.0, 1.0);
  // Zero is a valid time and is kept: a load then answers on the next Advance. Negative, infinite
  // and NaN values take the fallback, which matches the default in LocalAdsOptions.
  auto nonNegative = [](double v, double fallback) {
    return std::isfinite(v) && v >= 0 ? v : fallback;
  };
  options_.loadSeconds = nonNegative(options_.loadSeconds, 2);
  options_.videoSeconds = nonNegative(options_.videoSeconds, 15);
  options_.closeAfter = nonNegative(options_.closeAfter, 2);
}

// Calls handed to the game may still be waiting when the service goes, and the clock belongs to a
// game object. Both are cut off here, so neither reaches back into a destroyed service.
LocalAds::~LocalAds() {
  *alive_ = false;
  if (clock_) clock_->ads = nullptr;
}

const char* LocalAds::Name(State s) {
  // There is no default case, so a compiler can warn when a new state is left out.
  switch (s) {
    case State::None:
      break;
    case State::Loading:
      return "loading";
    case State::Loaded:
      return "loaded";
    case State::Failed:
      return "failed";
    case State::Showing:
      return "showing";
  }
  return "none";
}

// ---- the screens ----

void LocalAds::Attach(Game& game) {
  // A second call does nothing, even with another game, so the screens and handlers are built a
  // single time.
  if (game_) return;
  game_ = &game;
  SceneObject& root = game.CreateObject("AdsScreens");
  root.AddComponent<Canvas>().sortingOrder = kCanvasOrder;
  root.AddComponent<RectTransform>();
  auto& clock = root.AddComponent<LocalAdsClock>();
  clock.ads = this;
  clock_ = &clock;
  // The picture and text members are raw pointers into these objects, so the objects have to
  // outlast a change of scene.
  game.DontDestroyOnLoad(root);

  SceneObject& banner = root.AddChild("AdBanner");
  Place(banner, {0.5f, 0}, {0.5f, 0}, {0, 0}, {kBannerWidth, kBannerHeight});
  Paint(banner, Color::Rgb(0xfff4d8));  // takes the touches on it, as a banner does
  SceneObject& bannerArt = FillChild(banner, "Creative");
  bannerPicture_ = &Paint(bannerArt, Color::Rgb(0xffffff), false);
  SceneObject& bannerText = banner.AddChild("Caption");
  Place(bannerText, {1, 0.5f}, {1, 0.5f}, {-6, 0}, {206, 46});
  bannerCaption_ = &Write(bannerText, "", 14);
  Badge(banner, {2, -2}, {30, 15}, 10);
  banner.SetActive(false);
  bannerScreen_ = &banner;

  SceneObject& inter = FillChild(root, "AdInterstitial");
  Paint(inter, kScreenBlack);
  FullScreenParts(inter, interstitialPicture_, interstitialCaption_);
  Badge(inter, {12, -12}, {64, 30}, 18);
  Button& interClose = CloseButton(inter, "AdInterstitialCloseButton");
  interClose.onClick.push_back([this] { CloseInterstitial(); });
  interClose.object().SetActive(false);
  interstitialClose_ = &interClose.object();
  inter.SetActive(false);
  interstitialScreen_ = &inter;

  SceneObject& video = FillChild(root, "AdVideo");
  Paint(video, kScreenBlack);
  FullScreenParts(video, videoPicture_, videoCaption_);
  // A tap on the video follows the advert out of the game.
  Button& follow = video.Find("Creative")->AddComponent<Button>();
  // FullScreenParts makes the picture ignore touches, but the button on it needs them.
  videoPicture_->raycastTarget = true;
  follow.onClick.push_back([this] {
    if (video_.state != State::Showing) return;
    const std::string link =
        creatives_.empty() ? std::string() : creatives_[video_.creative % creatives_.size()].link;
    if (!link.empty() && game_->services().urls) game_->services().urls->Open(link);
    Post([this] {
      if (videoEvents_.leftApplication) videoEvents_.leftApplication();
    });
  });
  Badge(video, {12, -12}, {64, 30}, 18);
  SceneObject& count = video.AddChild("AdVideoCountdown");
  // The badge covers 12 to 76 from the left edge, so the countdown starts at 86, ten units after
  // it.
  Place(count, {0, 1}, {0, 1}, {86, -12}, {360, 30});
  videoCountdown_ = &Write(count, "", 20);
  videoCountdown_->alignment = TextAnchor::MiddleLeft;
  SceneObject& barBack = video.AddChild("AdVideoProgressBack");
  // The bar sits at height 64, right on top of the caption band, which is 64 units high.
  Place(barBack, {0.5f, 0}, {0.5f, 0}, {0, 64}, {800, 8});
  Paint(barBack, Color::Rgb(0x404040), false);
  SceneObject& bar = video.AddChild("AdVideoProgress");
  Place(bar, {0.5f, 0}, {0.5f, 0}, {0, 64}, {800, 8});
  videoProgress_ = &Paint(bar, kBadge, false);
  videoProgress_->fillMethod = FillMethod::Horizontal;
  videoProgress_->fillAmount = 0;
  CloseButton(video, "AdVideoCloseButton").onClick.push_back([this] { CloseVideo(); });
  video.SetActive(false);
  videoScreen_ = &video;
}

// The index may run past the list and wraps round: with 3 adverts, index 4 picks advert 1. With no
// adverts, or before Attach, the picture and text stay as they are.
void LocalAds::PlaceCreative(Image* picture, Text* caption, size_t creative, bool full) {
  if (creatives_.empty() || !picture || !caption || !game_) return;
  const AdCreative& c = creatives_[creative % creatives_.size()];
  picture->sprite = game_->resources().LoadSprite(full ? c.fullArt : c.bannerArt);
  caption->text = full ? c.caption : c.bannerCaption;
}

void LocalAds::ShowBanner() {
  if (!bannerScreen_) return;
  // The newest banner that has an advert is the one on the screen.
  bannerShown_ = 0;
  // The map is ordered by handle and handles only grow, so the last match is the newest. With 1
  // and 2 loaded and 3 still loading, 2 is shown.
  for (auto& [h, b] : banners_)
    if (b.load.state == State::Loaded) bannerShown_ = h;
  if (bannerShown_)
    PlaceCreative(bannerPicture_, bannerCaption_, banners_[bannerShown_].load.creative, false);
  bannerScreen_->SetActive(bannerShown_ != 0);
}

bool LocalAds::fullScreenShown() const {
  return interstitialShown_ != 0 || video_.state == State::Showing;
}

// The wrapper holds its own share of the alive_ flag, so it can check whether the service still
// exists without touching it. Before Attach there is no game to post to and the call is dropped.
void LocalAds::Post(std::function<void()> call) {
  if (!game_) return;
  game_->Post([alive = alive_, call = std::move(call)] {
    if (*alive) call();
  });
}

// ---- loads ----

void LocalAds::StartLoad(Load& load) {
  load.state = State::Loading;
  load.left = options_.loadSeconds;
  // Counted at the start, while fills_ and failures_ count answers. Their sum falls short of
  // loads_ while a load is pending, and for good if its banner or interstitial is destroyed first.
  ++loads_;
}

std::string LocalAds::Answer() {
  // Checked when the load answers, not when it starts, so a load begun before Initialize can still
  // succeed if Initialize comes within the delay.
  if (!initialized_) return "the ads service is not initialised";
  if (game_ && game_->services().network && !game_->services().network->reachable)
    return "the network is unreachable";
  // A rate of 1 needs its own case because the draw can be exactly 1, which is not below 1. At
  // 0.25, a draw of 0.1 fills and one of 0.25 does not. Rates of 0 and 1 use up no random number.
  const bool filled =
      options_.fillRate >= 1 ||
      (options_.fillRate > 0 && random_.Range(0.f, 1.f) < static_cast<float>(options_.fillRate));
  return filled ? std::string() : "no advert to fill the request";
}

void LocalAds::Initialize(const std::string& appId) {
  initialized_ = true;
  appId_ = appId;
}

AdsService::Handle LocalAds::CreateBanner(const std::string& unitId, BannerEvents events) {
  // Banners and interstitials share the counter, and the first handle is 1. That leaves 0 free to
  // mean none in bannerShown_ and interstitialShown_.
  const Handle h = ++nextHandle_;
  banners_[h] = {unitId, std::move(events), {}};
  return h;
}

void LocalAds::LoadBanner(Handle banner) {
  auto it = banners_.find(banner);
  // A call during a load is ignored, so it cannot restart the countdown. A Loaded or Failed banner
  // may be loaded again.
  if (it == banners_.end() || it->second.load.state == State::Loading) return;
  StartLoad(it->second.load);
}

void LocalAds::DestroyBanner(Handle banner) {
  // When the shown banner goes, ShowBanner picks the newest loaded one left or hides the screen.
  // Destroying another banner leaves the screen alone.
  if (banners_.erase(banner) && banner == bannerShown_) ShowBanner();
}

AdsService::Handle LocalAds::CreateInterstitial(const std::string& unitId,
                                                InterstitialEvents events) {
  const Handle h = ++nextHandle_;
  interstitials_[h] = {unitId, std::move(events), {}};
  return h;
}

void LocalAds::LoadInterstitial(Handle interstitial) {
  auto it = interstitials_.find(interstitial);
  if (it == interstitials_.end()) return;
  const State s = it->second.load.state;
  // Loading again while it is on the screen would overwrite the Showing state, so that is refused
  // as well.
  if (s == State::Loading || s == State::Showing) return;
  StartLoad(it->second.load);
}

bool LocalAds::IsInterstitialLoaded(Handle interstitial) const {
  auto it = interstitials_.find(interstitial);
  return it != interstitials_.end() && it->second.load.state == State::Loaded;
}

void LocalAds::ShowInterstitial(Handle interstitial) {
  auto it = interstitials_.find(interstitial);
  if (it == interstitials_.end() || it->second.load.state != State::Loaded || fullScreenShown() ||
      !interstitialScreen_)
    return;
  it->second.load.state = State::Showing;
  interstitialShown_ = interstitial;
  interstitialSeconds_ = 0;
  PlaceCreative(interstitialPicture_, interstitialCaption_, it->second.load.creative, true);
  // The button may still be active from the last showing, so it is hidden again here. With
  // closeAfter at 0 it is there at once.
  interstitialClose_->SetActive(options_.closeAfter <= 0);
  interstitialScreen_->SetActive(true);
  Post([this] { game_->NotifyPause(true); });
}

void LocalAds::DestroyInterstitial(Handle interstitial) {
  if (!interstitials_.erase(interstitial) || interstitial != interstitialShown_) return;
  // Taken off the screen without a close: no event follows.
  interstitialShown_ = 0;
  if (interstitialScreen_) interstitialScreen_->SetActive(false);
}

void LocalAds::CloseInterstitial() {
  if (!interstitialShown_) return;
  // The handle is kept for the posted call, as interstitialShown_ is cleared straight away so that
  // a second tap on the button does nothing.
  const Handle h = interstitialShown_;
  interstitialShown_ = 0;
  // A shown advert is used up: the state returns to None and LoadInterstitial is needed before the
  // next showing.
  if (auto it = interstitials_.find(h); it != interstitials_.end()) it->second.load = {};
  if (interstitialScreen_) interstitialScreen_->SetActive(false);
  Post([this] { game_->NotifyPause(false); });
  Post([this, h] {
    auto it = interstitials_.find(h);
    if (it == interstitials_.end() || !it->second.events.closed) return;
    // The callback may destroy this interstitial, which would erase the function while it runs, so
    // a copy is called.
    const Call closed = it->second.events.closed;
    closed();
  });
}

void LocalAds::SetRewardedVideoEvents(RewardedVideoEvents events) {
  videoEvents_ = std::move(events);
}

void LocalAds::LoadRewardedVideo(const std::string& unitId) {
  videoUnit_ = unitId;
  if (video_.state == State::Loading || video_.state == State::Showing) return;
  StartLoad(video_);
}

bool LocalAds::IsRewardedVideoLoaded() const {
  return video_.state == State::Loaded;
}

void LocalAds::ShowRewardedVideo() {
  if (video_.state != State::Loaded || fullScreenShown() || !videoScreen_) return;
  video_.state = State::Showing;
  watched_ = 0;
  rewarded_ = false;
  // Drawn before the screen is switched on, so the last video's picture, bar and countdown do not
  // appear. watched_ and rewarded_ have to be reset first, since DrawVideo reads them.
  DrawVideo();
  videoScreen_->SetActive(true);
  Post([this] {
    if (videoEvents_.opening) videoEvents_.opening();
  });
  Post([this] { game_->NotifyPause(true); });
  Post([this] {
    if (videoEvents_.started) videoEvents_.started();
  });
}

void LocalAds::CloseVideo() {
  if (video_.state != State::Showing) return;
  // Back to None, so the next video needs a load. Closing early gives no reward, because Advance
  // grants it only while the state is Showing.
  video_ = {};
  if (videoScreen_) videoScreen_->SetActive(false);
  Post([this] { game_->NotifyPause(false); });
  Post([this] {
    if (videoEvents_.closed) videoEvents_.closed();
  });
}

void LocalAds::DrawVideo() {
  if (!videoScreen_) return;
  const double length = options_.videoSeconds;
  // Whole scenes watched so far: at 12 seconds this is 2, so a video that began at advert 3 of a
  // list of 4 shows index 5, which wraps to 1.
  const size_t scene = static_cast<size_t>(watched_ / kVideoSceneSeconds);
  PlaceCreative(videoPicture_, videoCaption_, video_.creative + scene, true);
  // Each advert of the video drifts slowly closer while it is on.
  const double into = std::fmod(watched_, kVideoSceneSeconds) / kVideoSceneSeconds;
  if (auto* rt = videoPicture_->object().GetComponent<RectTransform>())
    rt->sizeDelta = Vec2{800, 450} * static_cast<float>(1 + 0.06 * into);
  // A video of length 0 shows a full bar rather than dividing by zero.
  videoProgress_->fillAmount =
      length > 0 ? static_cast<float>(std::min(1.0, watched_ / length)) : 1.f;
  if (rewarded_) {
    videoCountdown_->text = "報酬を獲得しました  ×で閉じる";
  } else {
    // Rounded up, so 0 does not appear while time remains: 14.2 seconds into 15 leaves 0.8 and
    // reads 1.
    const int left = static_cast<int>(std::ceil(std::max(0.0, length - watched_)));
    videoCountdown_->text = "報酬まで あと " + std::to_string(left) + " 秒";
  }
}

// ---- the clock ----

void LocalAds::Advance(double seconds) {
  // Ages one load and calls tell once, in the step where its time runs out. With 2 seconds to wait
  // and steps of 0.5, that is the fourth step. Loads in any other state are passed over.
  auto answer = [this, seconds](Load& load, const std::function<void(const std::string&)>& tell) {
    if (load.state != State::Loading) return;
    load.left -= seconds;
    if (load.left > 0) return;
    std::string why = Answer();
    if (why.empty()) {
      load.state = State::Loaded;
      // The integer Range leaves out its upper end, so the size itself is never drawn. An empty
      // list still fills the load, with index 0.
      load.creative =
          creatives_.empty()
              ? 0
              : static_cast<size_t>(random_.Range(0, static_cast<int>(creatives_.size())));
      ++fills_;
    } else {
      load.state = State::Failed;
      ++failures_;
    }
    // Called after the state is set, because the banner's tell runs ShowBanner, which looks for
    // Loaded.
    tell(why);
  };
  // Banners answer first in handle order, then interstitials, then the video. The order decides
  // which load gets which random draw, so changing it changes the results for a given seed.
  for (auto& [h, b] : banners_) {
    answer(b.load, [this, h = h](const std::string& why) {
      if (why.empty()) ShowBanner();
      Post([this, h, why] {
        // Looked up again by handle, as the banner may have been destroyed since the call was
        // posted.
        auto it = banners_.find(h);
        if (it == banners_.end()) return;
        // Copied, since a callback that destroys the banner would erase the events it is being
        // called from.
        const BannerEvents events = it->second.events;
        if (why.empty() && events.loaded) events.loaded();
        if (!why.empty() && events.failedToLoad) events.failedToLoad(why);
      });
    });
  }
  for (auto& [h, i] : interstitials_) {
    answer(i.load, [this, h = h](const std::string& why) {
      Post([this, h, why] {
        auto it = interstitials_.find(h);
        if (it == interstitials_.end()) return;
        const InterstitialEvents events = it->second.events;
        if (why.empty() && events.loaded) events.loaded();
        if (!why.empty() && events.failedToLoad) events.failedToLoad(why);
      });
    });
  }
  answer(video_, [this](const std::string& why) {
    Post([this, why] {
      // Copied so that a callback may replace the events through SetRewardedVideoEvents while it
      // runs.
      const RewardedVideoEvents events = videoEvents_;
      if (why.empty() && events.loaded) events.loaded();
      if (!why.empty() && events.failedToLoad) events.failedToLoad(why);
    });
  });

  if (interstitialShown_) {
    interstitialSeconds_ += seconds;
    if (interstitialSeconds_ >= options_.closeAfter && interstitialClose_)
      interstitialClose_->SetActive(true);
  }
  if (video_.state == State::Showing) {
    watched_ += seconds;
    // rewarded_ limits the reward to one for each showing, since watched_ goes on growing past the
    // length until the video is closed.
    if (!rewarded_ && watched_ >= options_.videoSeconds) {
      rewarded_ = true;
      Post([this, type = options_.rewardType, amount = options_.rewardAmount] {
        if (videoEvents_.rewarded) videoEvents_.rewarded(type, amount);
      });
    }
    DrawVideo();
  }
}

LocalAds::Status LocalAds::status() const {
  Status s;
  s.initialized = initialized_;
  s.appId = appId_;
  s.banners = static_cast<int>(banners_.size());
  // The last entry has the highest handle, so it is the newest one, whether or not it is the
  // banner on the screen.
  if (!banners_.empty()) s.banner = banners_.rbegin()->second.load.state;
  s.bannerShown = bannerScreen_ && bannerScreen_->activeSelf();
  if (!interstitials_.empty()) s.interstitial = interstitials_.rbegin()->second.load.state;
  s.interstitialShown = interstitialShown_ != 0;
  s.interstitialCloseShown =
      s.interstitialShown && interstitialClose_ && interstitialClose_->activeSelf();
  s.video = video_.state;
  s.videoShown = video_.state == State::Showing;
  // watched_ can pass the length while the finished video stays open, so the rest is held at 0.
  s.videoSecondsLeft = s.videoShown ? std::max(0.0, options_.videoSeconds - watched_) : 0;
  s.videoRewarded = s.videoShown && rewarded_;
  s.loads = loads_;
  s.fills = fills_;
  s.failures = failures_;
  return s;
}

}  // namespace mikiri
