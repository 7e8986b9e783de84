#include "platform/sdl/Renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>
#include <list>
#include <mutex>
#include <numbers>
#include <optional>
#include <utility>

#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Game.h"
#include "platform/Log.h"
#include "platform/Particles.h"
#include "platform/sdl/Bands.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/MediaLibs.h"
#include "platform/sdl/SoftBlit.h"
#include "platform/sdl/Threads.h"

namespace mikiri {

namespace {

Uint8 Byte(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

SDL_Color ToSdl(Color c) {
  return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

// Tints of baked copies go in steps of 1/31: finer than the eye follows in a fade.
Uint8 Step31(Uint8 v) {
  return static_cast<Uint8>((v * 31 + 127) / 255 * 255 / 31);
}

// Active objects of the game in hierarchy order: persistent ones first, as the engine walks.
template <class Visit>
void Walk(SceneObject& o, const Visit& visit) {
  if (!o.activeSelf()) return;
  if (!visit(o)) return;
  for (auto& c : o.children()) Walk(*c, visit);
}
template <class Visit>
void WalkGame(const Game& game, const Visit& visit) {
  for (auto& r : game.persistentRoots()) Walk(*r, visit);
  for (auto& r : game.sceneRoots()) Walk(*r, visit);
}

// Unit-square points (x right, y down) of the part of a picture a fill shows. The first
// point is the centre of the fan the polygon is drawn as.
std::vector<SDL_FPoint> FillPolygon(FillMethod method, float amount) {
  switch (method) {
    case FillMethod::Horizontal:  // from the left
      return {{0, 0}, {amount, 0}, {amount, 1}, {0, 1}};
    case FillMethod::Vertical:  // from the bottom
      return {{0, 1 - amount}, {1, 1 - amount}, {1, 1}, {0, 1}};
    case FillMethod::Radial360: {
      // Clockwise from twelve o'clock, as a clock hand sweeps.
      const float sweep = amount * 2 * std::numbers::pi_v<float>;
      auto edge = [](float a) {
        const float dx = std::sin(a), dy = -std::cos(a);
        const float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
        return SDL_FPoint{0.5f + dx * t, 0.5f + dy * t};
      };
      std::vector<SDL_FPoint> p{{0.5f, 0.5f}, edge(0)};
      constexpr float kQuarter = std::numbers::pi_v<float> / 2;
      for (int corner = 0; corner < 4; ++corner) {
        const float a = kQuarter / 2 + kQuarter * static_cast<float>(corner);
        if (a < sweep) p.push_back(edge(a));
      }
      p.push_back(edge(sweep));
      return p;
    }
    case FillMethod::None:
      break;
  }
  return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
}

int StyleFlags(FontStyle s) {
  switch (s) {
    case FontStyle::Bold:
      return TTF_STYLE_BOLD;
    case FontStyle::Italic:
      return TTF_STYLE_ITALIC;
    case FontStyle::BoldItalic:
      return TTF_STYLE_BOLD | TTF_STYLE_ITALIC;
    case FontStyle::Normal:
      break;
  }
  return TTF_STYLE_NORMAL;
}

// Byte length of the first `chars` UTF-8 characters of s.
size_t Utf8Prefix(std::string_view s, int chars) {
  size_t i = 0;
  for (int n = 0; n < chars && i < s.size(); ++n) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xc0) == 0x80) ++i;
  }
  return i;
}

// The text's lines: "\n" and "\r\n" break them, and a line wider than `width` pixels wraps,
// at its last space when it has one (Latin), anywhere otherwise (Japanese has no spaces).
std::vector<std::string> Lines(TTF_Font* font, std::string_view text, int width) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    std::string_view para = text.substr(start, end == std::string_view::npos ? end : end - start);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    while (true) {
      int extent = 0, count = 0;
      const std::string s(para);
      if (para.empty() || Ttf().MeasureUTF8(font, s.c_str(), width, &extent, &count) != 0) {
        out.emplace_back(para);
        break;
      }
      size_t fit = Utf8Prefix(para, std::max(count, 1));
      if (fit >= para.size()) {
        out.emplace_back(para);
        break;
      }
      size_t cut = fit, next = fit;
      if (size_t space = para.substr(0, fit + 1).rfind(' ');
          space != std::string_view::npos && space > 0) {
        cut = space;
        next = space + 1;
      }
      out.emplace_back(para.substr(0, cut));
      para.remove_prefix(next);
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

// White text grown by `r` pixels each way, its alpha the most of the text's within a disc of
// that radius: an outline of the text's own shape, smoothed as the text is.
SDL_Surface* Grown(SDL_Surface* text, int r) {
  SDL_Surface* src = text->format->format == SDL_PIXELFORMAT_ARGB8888
                         ? text
                         : SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!src) return nullptr;
  const int ow = src->w + 2 * r, oh = src->h + 2 * r;
  const auto at = [ow](int x, int y) { return static_cast<size_t>(y) * ow + x; };
  // wide[k]: the most within k pixels along the row, for k = 0..r.
  std::vector<std::vector<uint8_t>> wide(static_cast<size_t>(r) + 1,
                                         std::vector<uint8_t>(static_cast<size_t>(ow) * oh));
  for (int y = 0; y < src->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) +
                                                      static_cast<ptrdiff_t>(y) * src->pitch);
    for (int x = 0; x < src->w; ++x) wide[0][at(x + r, y + r)] = static_cast<uint8_t>(row[x] >> 24);
  }
  for (int k = 1; k <= r; ++k)
    for (int y = r; y < oh - r; ++y)
      for (int x = 0; x < ow; ++x) {
        const auto& prev = wide[static_cast<size_t>(k) - 1];
        uint8_t v = prev[at(x, y)];
        if (x > 0) v = std::max(v, prev[at(x - 1, y)]);
        if (x + 1 < ow) v = std::max(v, prev[at(x + 1, y)]);
        wide[static_cast<size_t>(k)][at(x, y)] = v;
      }
  // Each row of the disc reaches as far as its half-width at that height.
  std::vector<int> half(static_cast<size_t>(2 * r) + 1);
  for (int dy = -r; dy <= r; ++dy)
    half[static_cast<size_t>(dy + r)] = static_cast<int>(std::floor(
        std::sqrt(std::max(0.f, (static_cast<float>(r) + 0.5f) * (static_cast<float>(r) + 0.5f) -
                                    static_cast<float>(dy * dy)))));
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888);
  if (out)
    for (int y = 0; y < oh; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) +
                                            static_cast<ptrdiff_t>(y) * out->pitch);
      for (int x = 0; x < ow; ++x) {
        uint8_t a = 0;
        for (int dy = -r; dy <= r; ++dy) {
          const int sy = y + dy;
          if (sy < r || sy >= oh - r) continue;
          const int k = std::min(r, half[static_cast<size_t>(dy + r)]);
          a = std::max(a, wide[static_cast<size_t>(k)][at(x, sy)]);
        }
        row[x] = Uint32(a) << 24 | 0xffffffu;
      }
    }
  if (src != text) SDL_FreeSurface(src);
  return out;
}

// The pixels of a texture made for software drawing to read: art's, in ARGB8888 or RGB888.
// Locked until SDL_UnlockTexture.
bool LockPixels(SDL_Texture* t, int w, int h, soft::Pixels& out) {
  Uint32 format = 0;
  if (SDL_QueryTexture(t, &format, nullptr, nullptr, nullptr) != 0 ||
      (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888))
    return false;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) return false;
  out = {static_cast<uint32_t*>(pixels), w, h, pitch, format == SDL_PIXELFORMAT_ARGB8888};
  return true;
}

soft::Pixels PixelsOf(SDL_Surface* s) {
  return {static_cast<uint32_t*>(s->pixels), s->w, s->h, s->pitch,
          s->format->format == SDL_PIXELFORMAT_ARGB8888};
}

}  // namespace

FrameRenderer::FrameRenderer(SDL_Renderer* renderer, Log& log, FontChoice font, unsigned workers)
    : FrameRenderer(log, std::move(font), workers) {
  Attach(renderer);
}

FrameRenderer::FrameRenderer(Log& log, FontChoice font, unsigned workers)
    : log_(log),
      font_(std::move(font)),
      opaqueFormat_(SDL_PIXELFORMAT_ARGB8888),
      // Drawing is shared with threads of its own only beside two workers and more: on two
      // cores the one worker and the frame have them both.
      bands_(std::make_unique<Bands>(workers >= 2 ? std::min(workers + 1, 4u) : 1)),
      rasteriser_(std::make_unique<Rasteriser>(workers)) {
  {
    std::lock_guard lock(TextLock());
    ttfStarted_ = Ttf().Init() == 0;
  }
  if (!ttfStarted_) log_.Error("text: SDL_ttf does not start: {}", TTF_GetError());
  static std::once_flag reported;
  std::call_once(reported, [this] {
    if (!font_.problem.empty())
      log_.Warn("text: {}", font_.problem);
    else
      log_.Info("text: font {} ({})", font_.family, font_.file);
  });
  // Texts are laid out ahead on a thread of their own, as pictures are.
  if (workers > 0 && ttfStarted_) textThread_ = std::thread([this] { LayOutAhead(); });
}

void FrameRenderer::Attach(SDL_Renderer* renderer) {
  renderer_ = renderer;
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && info.name &&
              std::string_view(info.name) == "software";
  // Software drawing copies a picture in the screen's own pixel format row by row; in any
  // other format, pixel by pixel. Pictures made before this are changed as they arrive.
  if (software_)
    if (SDL_Window* window = SDL_RenderGetWindow(renderer_))
      if (const Uint32 f = SDL_GetWindowPixelFormat(window);
          f != SDL_PIXELFORMAT_UNKNOWN && SDL_BYTESPERPIXEL(f) == 4 && !SDL_ISPIXELFORMAT_ALPHA(f))
        opaqueFormat_ = f;
  rasteriser_->SetOpaqueFormat(opaqueFormat_);
}

void FrameRenderer::StopTexts() {
  if (!textThread_.joinable()) return;
  {
    std::lock_guard lock(textJobsMutex_);
    textStop_ = true;
  }
  textWake_.notify_all();
  textThread_.join();
}

FrameRenderer::~FrameRenderer() {
  StopTexts();
  rasteriser_.reset();  // no worker holds a job past here
  for (auto& [key, tint] : tinted_)
    if (tint.texture) SDL_DestroyTexture(tint.texture);
  for (auto& [key, tint] : panels_) SDL_DestroyTexture(tint.texture);
  for (auto& [key, rasters] : art_)
    for (Art& art : rasters) {
      if (art.texture) SDL_DestroyTexture(art.texture);
      if (art.filling) SDL_DestroyTexture(art.filling);
      for (SDL_Surface* part : art.staged) SDL_FreeSurface(part);
    }
  for (auto& [key, block] : text_)
    for (auto& line : block.lines) {
      if (line.fill) SDL_DestroyTexture(line.fill);
      if (line.outline) SDL_DestroyTexture(line.outline);
    }
  std::lock_guard lock(TextLock());
  for (auto& [style, open] : fonts_)
    if (open.font) Ttf().CloseFont(open.font);
  for (auto& [size, dot] : dots_)
    if (dot) SDL_DestroyTexture(dot);
  if (ttfStarted_) Ttf().Quit();
}

FrameRenderer::Stats FrameRenderer::stats() const {
  Stats s = stats_;
  s.artTextures = 0;
  for (auto& [key, rasters] : art_)
    for (const Art& a : rasters) s.artTextures += a.texture ? 1 : 0;
  s.artBytes = artBytes_;
  s.bakedBytes = bakedBytes_;
  s.artPending = pending_.size();
  s.textsPending = textsComing_.size();
  {
    std::lock_guard lock(textJobsMutex_);
    s.textsHeldBytes = textsHeld_;
  }
  s.textEntries = text_.size();
  s.textBytes = textBytes_;
  s.tintedTextures = static_cast<size_t>(std::count_if(
      tinted_.begin(), tinted_.end(), [](const auto& kv) { return kv.second.texture != nullptr; }));
  return s;
}

FrameRenderer::Placement FrameRenderer::Place(const SpriteRenderer& sr,
                                              const Camera& camera) const {
  Placement p;
  const SceneObject& o = sr.object();
  const Vec3 scale = o.lossyScale();
  // Turned about the horizontal axis (a floor panel lying back), a picture is seen
  // foreshortened by the orthographic camera.
  float tilt = 0;
  for (const SceneObject* at = &o; at; at = at->parent()) tilt += at->localRotation.x;
  const float foreshorten = std::fabs(std::cos(tilt * 3.14159265f / 180.f));
  const float ppu = camera.PixelsPerUnit();
  const float w = sr.size.x * scale.x * ppu, h = sr.size.y * scale.y * ppu * foreshorten;
  p.w = std::fabs(w);
  p.h = std::fabs(h);
  if (p.w < 0.5f || p.h < 0.5f) return p;
  const Vec2 c = camera.WorldToScreenPoint(o.position());
  p.cx = c.x;
  p.cy = c.y;
  // The world turns counter-clockwise with y up; the screen's y points down.
  p.angle = -o.worldRotationZ();
  // Mirrored art is rasterised mirrored, so it draws as plainly as the rest.
  p.mirrored = sr.flipX != (w < 0);
  p.flipV = h < 0;
  // Off the screen (even when turned): no need to rasterise it. An upright picture reaches
  // half its size each way, a turned one at most half its diagonal.
  const bool upright = p.angle == 0;
  const float reachX = upright ? p.w / 2 : std::hypot(p.w, p.h) / 2;
  const float reachY = upright ? p.h / 2 : reachX;
  p.onScreen = !(c.x + reachX <= viewport_.x || c.x - reachX >= viewport_.x + viewport_.w ||
                 c.y + reachY <= viewport_.y || c.y - reachY >= viewport_.y + viewport_.h);
  return p;
}

bool FrameRenderer::Covers(const Placement& p) const {
  return p.onScreen && p.angle == 0 && !p.flipV && p.cx - p.w / 2 <= viewport_.x + 0.5f &&
         p.cy - p.h / 2 <= viewport_.y + 0.5f &&
         p.cx + p.w / 2 >= viewport_.x + viewport_.w - 0.5f &&
         p.cy + p.h / 2 >= viewport_.y + viewport_.h - 0.5f;
}

void FrameRenderer::Draw(Game& game) {
  if (!renderer_) return;
  const auto drawStart = Clock::now();
  ++frame_;
  if (game.sceneLoads() != shownScene_ || lastShown_.size() > 4096) {
    if (game.sceneLoads() != shownScene_) sceneFrame_ = frame_;
    shownScene_ = game.sceneLoads();
    lastShown_.clear();
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  const Game::Viewport vp = game.viewport();
  viewport_ = {vp.x, vp.y, vp.w, vp.h};
  Prepare(game);
  // The bars of the letterbox are black; a screen of 16:9 has none to clear.
  int screenW = 0, screenH = 0;
  SDL_GetRendererOutputSize(renderer_, &screenW, &screenH);
  // Software drawing into a screen whose pixels keep their channels where art does (red,
  // green, blue from the top byte down) draws the world, and the pictures it scales, tints,
  // turns or fills part way, with its own loops (Gather, DrawOwn).
  ownScreen_ = nullptr;
  if (software_) {
    SDL_Surface* screen = into_;
    if (!screen)
      if (SDL_Window* window = SDL_RenderGetWindow(renderer_))
        screen = SDL_GetWindowSurface(window);
    if (screen && !SDL_MUSTLOCK(screen) && screen->w == screenW && screen->h == screenH &&
        (screen->format->format == SDL_PIXELFORMAT_RGB888 ||
         screen->format->format == SDL_PIXELFORMAT_ARGB8888))
      ownScreen_ = screen;
  }
  // The threads that share its drawing wake while the frame is set out.
  if (ownScreen_) bands_->Wake();
  if (vp.x > 0.5f || vp.y > 0.5f || vp.w + 0.5f < static_cast<float>(screenW) ||
      vp.h + 0.5f < static_cast<float>(screenH)) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }

  Camera* camera = game.mainCamera();
  const bool world = camera && camera->enabled;
  std::vector<const SpriteRenderer*> sprites;
  std::vector<const ParticleEffect*> effects;
  if (world) {
    WalkGame(game, [&](SceneObject& o) {
      for (auto& c : o.components()) {
        if (!c->enabled) continue;
        if (auto* s = dynamic_cast<const SpriteRenderer*>(c.get()))
          sprites.push_back(s);
        else if (auto* p = dynamic_cast<const ParticleEffect*>(c.get()))
          effects.push_back(p);
      }
      return true;
    });
    std::stable_sort(sprites.begin(), sprites.end(),
                     [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
  }
  // A backdrop of opaque art over the whole viewport hides the background: no need to
  // fill it first.
  bool backdropCovers = false;
  if (!sprites.empty() && sprites.front()->sprite && sprites.front()->color.a > 0) {
    const SpriteRenderer& first = *sprites.front();
    const Placement p = Place(first, *camera);
    // Faded, it covers it only where software drawing lays it over the plain colour itself.
    if (Covers(p) && (first.color.a >= 1 || ownScreen_))
      if (const Art* art = ArtFor(game, first.sprite, p.w, p.h, false, p.mirrored))
        backdropCovers = art->opaque;
  }
  const Color background = camera ? camera->background : Color{0, 0, 0, 1};
  if (!backdropCovers) {
    const SDL_Color bg = ToSdl(background);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    const SDL_FRect area{vp.x, vp.y, vp.w, vp.h};
    SDL_RenderFillRectF(renderer_, &area);
  }
  // Nothing spills onto the bars of the letterbox.
  const SDL_Rect clip{static_cast<int>(std::lround(vp.x)), static_cast<int>(std::lround(vp.y)),
                      static_cast<int>(std::lround(vp.w)), static_cast<int>(std::lround(vp.h))};
  SDL_RenderSetClipRect(renderer_, &clip);
  clip_[0] = clip.x;
  clip_[1] = clip.y;
  clip_[2] = clip.w;
  clip_[3] = clip.h;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  if (world) DrawWorld(game, *camera, sprites, effects, backdropCovers);

  std::vector<const Canvas*> canvases;
  WalkGame(game, [&](SceneObject& o) {
    for (auto& c : o.components())
      if (auto* canvas = dynamic_cast<const Canvas*>(c.get()); canvas && canvas->enabled)
        canvases.push_back(canvas);
    return true;
  });
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
  for (const Canvas* c : canvases) DrawCanvas(game, *c);

  SDL_RenderSetClipRect(renderer_, nullptr);
  // Work for later frames in what is left of this one's time: finished pictures made
  // textures, hidden texts laid out. A frame already slower than most (a burst of effects)
  // leaves it to the next, for a few frames at most.
  const auto now = Clock::now();
  const Clock::duration spent = now - drawStart;
  // (Given no spare time at all, every frame takes its little.)
  const bool slow = spare_.frame.count() > 0 &&
                    spent > std::max<Clock::duration>(spare_.frame, usualDraw_ * 5 / 4);
  if (!slow || ++putOff_ > kPutOffFrames) {
    putOff_ = 0;
    // Up to twice a usual frame's drawing: on a fast machine the frames that take in a new
    // scene's art made ahead are not three times the others.
    const Clock::duration share = std::min<Clock::duration>(
        spare_.frame, std::max<Clock::duration>(2 * usualDraw_, spare_.least));
    const auto until = std::max(drawStart + share, now + spare_.least);
    CollectFinished(until);
    CollectTexts(until);
  }
  // A scene's first frame, laying out all it shows, says nothing of the frames after it.
  if (frame_ != sceneFrame_)
    usualDraw_ = usualDraw_.count() == 0
                     ? spent
                     : usualDraw_ + (std::min(spent, 4 * usualDraw_) - usualDraw_) / 32;
  Trim();
}

void FrameRenderer::Prepare(Game& game) {
  if (rasteriser_->workers() == 0) return;
  const Game::Viewport vp = game.viewport();
  viewport_ = {vp.x, vp.y, vp.w, vp.h};
  if (game.sceneLoads() != preparedScene_) {
    preparedScene_ = game.sceneLoads();
    preparedRoots_.clear();
    wishesRead_ = 0;
    aheadBytes_ = 0;
  }
  const Camera* camera = game.mainCamera();
  // The objects new at the top of the scene, shown or not: a monster just come with its
  // attacks, the panels a battle opens later.
  std::vector<Wanted> wanted;
  std::unordered_set<uint64_t> roots;
  for (auto* list : {&game.persistentRoots(), &game.sceneRoots()})
    for (auto& r : *list) {
      roots.insert(r->id());
      if (!preparedRoots_.count(r->id())) PrepareObject(game, camera, *r, wanted);
    }
  preparedRoots_ = std::move(roots);
  const auto& wishes = game.artWishes();
  if (camera)
    for (; wishesRead_ < wishes.size(); ++wishesRead_) {
      const Game::ArtWish& wish = wishes[wishesRead_];
      const float ppu = camera->PixelsPerUnit();
      const float w = std::fabs(wish.size.x * ppu), h = std::fabs(wish.size.y * ppu);
      if (w >= 0.5f && h >= 0.5f)
        wanted.push_back({wish.sprite, w, h, false, wish.size.x < 0, false});
    }
  // What shows now first, the largest first: the frame waits for the last of those. Then
  // the rest, the smallest first, as far as the budget for art ahead goes.
  std::stable_sort(wanted.begin(), wanted.end(), [](const Wanted& a, const Wanted& b) {
    if (a.shown != b.shown) return a.shown;
    return a.shown ? a.w * a.h > b.w * b.h : a.w * a.h < b.w * b.h;
  });
  for (const Wanted& x : wanted) {
    if (!x.shown) {
      const size_t bytes = static_cast<size_t>(x.w * x.h * 4);
      if (aheadBytes_ + bytes > kAheadBudget) break;
      aheadBytes_ += bytes;
    }
    ArtFor(game, x.sprite, x.w, x.h, x.keepShape, x.mirrored, Need::Later);
  }
}

void FrameRenderer::PrepareObject(Game& game, const Camera* camera, SceneObject& o,
                                  std::vector<Wanted>& wanted) {
  const bool shown = o.activeInHierarchy();
  for (auto& c : o.components()) {
    if (auto* sr = dynamic_cast<const SpriteRenderer*>(c.get()); sr && camera) {
      if (!sr->sprite) continue;
      const Placement p = Place(*sr, *camera);
      if (p.w >= 0.5f && p.h >= 0.5f)
        wanted.push_back(
            {sr->sprite, p.w, p.h, false, p.mirrored, shown && sr->enabled && p.onScreen});
    } else if (auto* canvas = dynamic_cast<const Canvas*>(c.get())) {
      PrepareUi(*canvas, o, shown && canvas->enabled, wanted);
    } else if (auto* anim = dynamic_cast<const Animator*>(c.get())) {
      // The pictures of its poses, at the size of what they will show on.
      auto* look = anim->target().GetComponent<SpriteRenderer>();
      if (!look || !camera) continue;
      const Placement p = Place(*look, *camera);
      anim->ForEachPoseSprite([&](const std::string& path, Vec3 scale) {
        const float w = p.w * std::fabs(scale.x), h = p.h * std::fabs(scale.y);
        if (w >= 0.5f && h >= 0.5f)
          wanted.push_back(
              {game.resources().LoadSprite(path), w, h, false, p.mirrored != (scale.x < 0), false});
      });
    }
  }
  for (auto& child : o.children()) PrepareObject(game, camera, *child, wanted);
}

void FrameRenderer::PrepareUi(const Canvas& canvas, SceneObject& o, bool shown,
                              std::vector<Wanted>& wanted) {
  if (&o != &canvas.object() && o.GetComponent<Canvas>()) return;  // prepared on its own
  shown = shown && o.activeSelf();
  if (auto* rt = o.GetComponent<RectTransform>()) {
    bool flipX = false;
    const Screen r = ScreenRect(canvas, *rt, flipX);
    for (auto& c : o.components()) {
      if (auto* image = dynamic_cast<const Image*>(c.get());
          image && image->sprite && r.w >= 0.5f && r.h >= 0.5f)
        wanted.push_back(
            {image->sprite, r.w, r.h, image->preserveAspect, flipX, shown && image->enabled});
      // Texts are laid out ahead too, shown or not.
      if (auto* text = dynamic_cast<const Text*>(c.get()); text && !text->text.empty())
        if (auto k = Layout(*text, r, canvas.ScreenScale())) QueueText(std::move(*k));
    }
  }
  for (auto& child : o.children()) PrepareUi(canvas, *child, shown, wanted);
}

void FrameRenderer::DrawWorld(Game& game, const Camera& camera,
                              const std::vector<const SpriteRenderer*>& sprites,
                              const std::vector<const ParticleEffect*>& effects,
                              bool backdropCovers) {
  const Color background = camera.background;
  // Software drawing into the screen's pixels: the world's pictures are gathered, then
  // drawn by our own loops in bands of rows on a few threads.
  if (ownScreen_) collecting_ = true;
  const SDL_Color plain = ToSdl({background.r, background.g, background.b, 1});
  bool first = true;
  for (const SpriteRenderer* sr : sprites) {
    const bool backdrop = std::exchange(first, false) && backdropCovers;
    if (!sr->sprite || sr->color.a <= 0) continue;
    const Placement p = Place(*sr, camera);
    if (!p.onScreen) continue;
    Art* art = ArtFor(game, sr->sprite, p.w, p.h, false, p.mirrored);
    if (!art) continue;
    const Screen r{p.cx - p.w / 2, p.cy - p.h / 2, p.w, p.h};
    // A backdrop faded over the plain background: each pixel of the two made at once.
    Put(*art, r, sr->color, p.angle, p.flipV, backdrop && sr->color.a < 1 ? &plain : nullptr);
  }

  const float ppu = camera.PixelsPerUnit();
  for (const ParticleEffect* pe : effects) {
    for (const Particle& p : pe->particles()) {
      if (p.age < 0) continue;
      const Color col = pe->ColorOf(p);
      const float d = p.size * ppu;
      if (col.a <= 0 || d < 0.5f) continue;
      const Vec2 c = camera.WorldToScreenPoint({p.position.x, p.position.y, 0});
      // A dot made at its own size copies without scaling, which software drawing needs.
      const int size = std::max(1, static_cast<int>(std::lround(d)));
      SDL_Texture* dot = Dot(std::min(size, kMaxDot));
      if (!dot) continue;
      if (collecting_) {
        const int made = std::min(size, kMaxDot);
        const SDL_FRect at = size <= kMaxDot
                                 ? SDL_FRect{std::round(c.x - d / 2), std::round(c.y - d / 2),
                                             static_cast<float>(size), static_cast<float>(size)}
                                 : SDL_FRect{c.x - d / 2, c.y - d / 2, d, d};
        if (Gather(dot, made, made, at, ToSdl(col), 0, false, true)) continue;
      }
      dot = Tinted(dot, std::min(size, kMaxDot), std::min(size, kMaxDot), col, false);
      if (size <= kMaxDot) {
        const SDL_Rect dst{static_cast<int>(std::lround(c.x - d / 2)),
                           static_cast<int>(std::lround(c.y - d / 2)), size, size};
        SDL_RenderCopy(renderer_, dot, nullptr, &dst);
      } else {
        const SDL_FRect dst{c.x - d / 2, c.y - d / 2, d, d};
        SDL_RenderCopyF(renderer_, dot, nullptr, &dst);
      }
    }
  }
  DrawGathered();
  collecting_ = false;
}

void FrameRenderer::DrawCanvas(Game& game, const Canvas& canvas) {
  const SDL_Rect viewport{clip_[0], clip_[1], clip_[2], clip_[3]};
  DrawUiObject(game, canvas, canvas.object(), viewport);
}

FrameRenderer::Screen FrameRenderer::ScreenRect(const Canvas& canvas, const RectTransform& rt,
                                                bool& flipX) const {
  const float s = canvas.ScreenScale();
  const Rect rc = rt.rect();
  const Vec2 topLeft = canvas.CanvasToScreen({rc.x, rc.y + rc.h});
  Screen r{topLeft.x, topLeft.y, rc.w * s, rc.h * s};
  flipX = false;
  if (r.w < 0) {
    r.x += r.w;
    r.w = -r.w;
    flipX = true;
  }
  if (r.h < 0) {
    r.y += r.h;
    r.h = -r.h;
  }
  return r;
}

void FrameRenderer::DrawUiObject(Game& game, const Canvas& canvas, SceneObject& o,
                                 const SDL_Rect& clip) {
  if (!o.activeSelf()) return;
  // A canvas inside another draws on its own, in its own order.
  if (&o != &canvas.object() && o.GetComponent<Canvas>()) return;
  auto* rt = o.GetComponent<RectTransform>();
  if (!rt) {
    for (auto& c : o.children()) DrawUiObject(game, canvas, *c, clip);
    return;
  }
  bool flipX = false;
  const Screen r = ScreenRect(canvas, *rt, flipX);
  for (auto& c : o.components()) {
    if (!c->enabled) continue;
    if (auto* image = dynamic_cast<const Image*>(c.get()))
      DrawImage(game, *image, r, flipX);
    else if (auto* slider = dynamic_cast<const Slider*>(c.get()))
      DrawSlider(*slider, r);
    else if (auto* text = dynamic_cast<const Text*>(c.get()))
      DrawText(*text, r, canvas.ScreenScale());
  }
  auto* mask = o.GetComponent<RectMask>();
  if (!mask || !mask->enabled) {
    for (auto& c : o.children()) DrawUiObject(game, canvas, *c, clip);
    return;
  }
  // What lies below a mask draws inside its rectangle only (and inside the outer clip).
  const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
  const SDL_Rect own{x0, y0, static_cast<int>(std::lround(r.x + r.w)) - x0,
                     static_cast<int>(std::lround(r.y + r.h)) - y0};
  SDL_Rect inner;
  if (!SDL_IntersectRect(&clip, &own, &inner)) return;  // nothing of it shows
  SDL_RenderSetClipRect(renderer_, &inner);
  for (auto& c : o.children()) DrawUiObject(game, canvas, *c, inner);
  SDL_RenderSetClipRect(renderer_, &clip);
}

void FrameRenderer::DrawImage(Game& game, const Image& image, Screen r, bool flipX) {
  if (image.color.a <= 0 || r.w < 0.5f || r.h < 0.5f) return;
  Art* art = nullptr;
  if (image.sprite) {
    art = ArtFor(game, image.sprite, r.w, r.h, image.preserveAspect, flipX);
    if (!art) return;
    if (image.preserveAspect && art->w > 0 && art->h > 0) {
      const float k = std::min(r.w / static_cast<float>(art->w), r.h / static_cast<float>(art->h));
      const float w = static_cast<float>(art->w) * k, h = static_cast<float>(art->h) * k;
      r = {r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h};
    }
  }
  DrawFilled(art, r, image.color, image.fillMethod, image.fillAmount);
}

void FrameRenderer::FillRect(Screen r, Color tint) {
  const SDL_Color c = ToSdl(tint);
  if (c.a == 0) return;
  const SDL_FRect dst{r.x, r.y, r.w, r.h};
  if (c.a == 255) {
    // Opaque: written, not blended.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &dst);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return;
  }
  const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
  const int w = static_cast<int>(std::lround(r.x + r.w)) - x0;
  const int h = static_cast<int>(std::lround(r.y + r.h)) - y0;
  // Software drawing into the screen's pixels: a large see-through panel (a talk window, the
  // clear panel, the gacha's veil) is laid by our own loop, shared by bands of rows.
  if (ownScreen_ && w * h >= 64 * 64 && !SDL_GetRenderTarget(renderer_)) {
    const soft::Box clip = OwnClip();
    const soft::Pixels screen = PixelsOf(ownScreen_);
    bands_->Run(std::max(y0, clip.y), std::min(y0 + h, clip.y + clip.h), [&](int a, int b) {
      soft::Fill(screen, {clip.x, a, clip.w, b - a}, {x0, y0, w, h}, {c.r, c.g, c.b, c.a});
    });
    return;
  }
  // Else software drawing blends a plain fill pixel by pixel, a picture several at a time:
  // such a panel draws as pictures of its colour.
  if (software_ && w * h >= 64 * 64)
    if (SDL_Texture* panel = Panel(c)) {
      // Tiles of one small picture of the colour, copied as they are.
      for (int y = 0; y < h; y += kPanelTile)
        for (int x = 0; x < w; x += kPanelTile) {
          const SDL_Rect part{0, 0, std::min(kPanelTile, w - x), std::min(kPanelTile, h - y)};
          const SDL_Rect at{x0 + x, y0 + y, part.w, part.h};
          SDL_RenderCopy(renderer_, panel, &part, &at);
        }
      return;
    }
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderFillRectF(renderer_, &dst);
}

void FrameRenderer::DrawFilled(const Art* art, Screen r, Color tint, FillMethod method,
                               float amount) {
  amount = std::clamp(amount, 0.f, 1.f);
  SDL_Texture* texture = art ? art->texture : nullptr;
  if (method == FillMethod::None || amount >= 1) {
    if (art)
      Put(*art, r, tint, 0, false);
    else
      FillRect(r, tint);
    return;
  }
  if (amount <= 0) return;
  const std::vector<SDL_FPoint> poly = FillPolygon(method, amount);
  const SDL_Color c = ToSdl(tint);
  // Software drawing fills a picture part way through our own loops: SDL's triangles take a
  // cooldown's sweep over a 128-pixel button pixel by pixel, some 0.3 ms.
  if (art && ownScreen_) {
    std::vector<soft::Point> inside;
    inside.reserve(poly.size());
    for (const SDL_FPoint& p : poly) inside.push_back({r.x + p.x * r.w, r.y + p.y * r.h});
    if (DrawOwn(*art, {r.x, r.y, r.w, r.h}, c, 0, false, inside)) return;
  }
  std::vector<SDL_Vertex> v;
  v.reserve(poly.size());
  for (const SDL_FPoint& p : poly) v.push_back({{r.x + p.x * r.w, r.y + p.y * r.h}, c, p});
  std::vector<int> idx;
  for (size_t i = 1; i + 1 < v.size(); ++i) {
    idx.push_back(0);
    idx.push_back(static_cast<int>(i));
    idx.push_back(static_cast<int>(i + 1));
  }
  if (texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
  }
  SDL_RenderGeometry(renderer_, texture, v.data(), static_cast<int>(v.size()), idx.data(),
                     static_cast<int>(idx.size()));
}

void FrameRenderer::DrawSlider(const Slider& slider, Screen r) {
  DrawFilled(nullptr, r, slider.background, FillMethod::None, 1);
  const float v = slider.value;
  if (v > 0) DrawFilled(nullptr, {r.x, r.y, r.w * v, r.h}, slider.fill, FillMethod::None, 1);
}

void FrameRenderer::DrawText(const Text& text, Screen r, float scale) {
  if (text.text.empty() || text.color.a <= 0) return;
  const auto k = Layout(text, r, scale);
  if (!k) return;
  TextBlock* block = nullptr;
  float zoom = 1;  // the block's size to the size asked for
  const bool ahead = rasteriser_->workers() > 0;
  Shown* last = nullptr;
  if (auto it = lastShown_.find(text.object().id()); it != lastShown_.end()) last = &it->second;
  auto lastBlock = [&]() -> TextBlock* {
    auto it = last ? text_.find(last->key.key) : text_.end();
    return it == text_.end() ? nullptr : &it->second;
  };
  const bool sameWords = last && last->key.text == k->text && last->key.style == k->style &&
                         last->key.outline == k->outline;
  bool fresh = true;
  if (text_.count(k->key)) {
    block = TextFor(*k);
  } else if (ahead && sameWords && last->frame + 1 == frame_ && last->key.px != k->px &&
             (last->askedPx != k->px || last->held < kSizeHolds) && (block = lastBlock())) {
    // A text growing or shrinking (a word that pops) draws its last layout scaled until
    // its size holds.
    zoom = static_cast<float>(k->px) / static_cast<float>(last->key.px);
    fresh = false;
    ++stats_.textsScaled;
  } else if (!ahead) {
    block = TextFor(*k);
  } else {
    // Laid out ahead already: only made a texture. Else it goes to the text thread and shows
    // as it last was (a figure counting down), or, new, a frame or two later: even a short
    // word took a frame 0.1 to 0.4 ms, most of it in frames already busy (a hit's damage).
    bool coming = false;  // on the text thread already
    for (auto& job : textsComing_)
      if (job->key.key == k->key) {
        if (job->done) block = Store(job->key, job->laid);
        coming = !job->done;
      }
    // A scene's first frame shows all its texts, whatever it takes.
    if (!block && frame_ == sceneFrame_) {
      block = MakeText(*k);
    } else if (!block) {
      // Laid out on the text thread, first of what it has to do, for a frame soon.
      if (!coming) QueueText(*k, true);
      block = lastBlock();
      if (block && sameWords) zoom = static_cast<float>(k->px) / static_cast<float>(last->key.px);
      fresh = false;
      ++stats_.textsDeferred;
    }
  }
  if (!block) return;
  if (block->order != textOrder_.begin())
    textOrder_.splice(textOrder_.begin(), textOrder_, block->order);
  block->lastFrame = frame_;
  Shown& shown = lastShown_[text.object().id()];
  if (fresh) shown.key = *k;
  shown.held = shown.askedPx == k->px && shown.frame + 1 == frame_ ? shown.held + 1 : 0;
  shown.askedPx = k->px;
  shown.frame = frame_;
  const float skip = static_cast<float>(block->lineSkip) * zoom;
  const float total = static_cast<float>(block->lines.size()) * skip;
  float y = r.y;
  switch (text.alignment) {
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
      y = r.y + (r.h - total) / 2;
      break;
    case TextAnchor::LowerCenter:
      y = r.y + r.h - total;
      break;
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
      break;
  }
  const bool left =
      text.alignment == TextAnchor::UpperLeft || text.alignment == TextAnchor::MiddleLeft;
  const bool outline = text.outline.a > 0;
  Color outlineColor = text.outline;
  outlineColor.a *= text.color.a;
  for (const TextLine& line : block->lines) {
    const float w = static_cast<float>(line.w) * zoom, h = static_cast<float>(line.h) * zoom;
    const float x = std::round(left ? r.x : r.x + (r.w - w) / 2);
    const float ly = std::round(y);
    y += skip;
    if (!line.fill) continue;
    if (outline && line.outline) {
      const float o = static_cast<float>(block->outlinePx) * zoom;
      PutText(
          line.outline, line.ow, line.oh,
          {x - o, ly - o, static_cast<float>(line.ow) * zoom, static_cast<float>(line.oh) * zoom},
          outlineColor);
    }
    PutText(line.fill, line.w, line.h, {x, ly, w, h}, text.color);
  }
}

void FrameRenderer::PutText(SDL_Texture* t, int w, int h, const SDL_FRect& dst, Color colour) {
  // Software drawing lays the white line in its colour itself; elsewhere a copy of it in its
  // colour is kept.
  if (ownScreen_ && DrawOwn(t, w, h, false, dst, ToSdl(colour))) return;
  SDL_RenderCopyF(renderer_, Tinted(t, w, h, colour, false), nullptr, &dst);
}

std::optional<FrameRenderer::TextKey> FrameRenderer::Layout(const Text& text, Screen r,
                                                            float scale) {
  const int px = static_cast<int>(std::lround(static_cast<float>(text.fontSize) * scale));
  if (px < 1) return std::nullopt;
  TextKey k;
  k.px = px;
  k.style = text.fontStyle;
  k.outline = text.outline.a > 0;
  k.wrapWidth = std::max(1, static_cast<int>(std::lround(r.w)));
  k.text = text.text;
  k.key = std::to_string(px) + '|' + std::to_string(static_cast<int>(k.style)) + '|' +
          (k.outline ? '1' : '0') + '|' + std::to_string(k.wrapWidth) + '|' + text.text;
  return k;
}

FrameRenderer::TextBlock* FrameRenderer::TextFor(const TextKey& k) {
  if (auto it = text_.find(k.key); it != text_.end()) {
    it->second.lastFrame = frame_;
    textOrder_.splice(textOrder_.begin(), textOrder_, it->second.order);
    return &it->second;
  }
  return MakeText(k);
}

FrameRenderer::LaidOut FrameRenderer::LayOut(const TextKey& k) {
  LaidOut out;
  TTF_Font* font = FontFor(k.px, k.style);
  if (!font) return out;
  out.ok = true;
  out.lineSkip = Ttf().FontLineSkip(font);
  out.outlinePx = k.outline ? std::max(1, k.px / 16) : 0;
  const SDL_Color white{255, 255, 255, 255};
  for (const std::string& s : Lines(font, k.text, k.wrapWidth)) {
    LaidOut::Line line;
    if (!s.empty()) {
      line.fill = Ttf().RenderUTF8_Blended(font, s.c_str(), white);
      // The outline is the fill grown by its width: far cheaper than stroking each glyph.
      if (line.fill && k.outline) line.outline = Grown(line.fill, out.outlinePx);
    }
    out.lines.push_back(line);
  }
  return out;
}

FrameRenderer::LaidOut::~LaidOut() {
  for (Line& l : lines)
    for (SDL_Surface* s : {l.fill, l.outline})
      if (s) SDL_FreeSurface(s);
}

FrameRenderer::TextBlock* FrameRenderer::Store(const TextKey& k, LaidOut& laid) {
  if (!laid.ok) return nullptr;
  if (auto it = text_.find(k.key); it != text_.end()) return &it->second;
  TextBlock block;
  block.lastFrame = frame_;
  block.lineSkip = laid.lineSkip;
  block.outlinePx = laid.outlinePx;
  auto texture = [&](SDL_Surface* surface, int& w, int& h) -> SDL_Texture* {
    if (!surface) return nullptr;
    w = surface->w;
    h = surface->h;
    // Software drawing reads the pixels of the lines it draws itself.
    SDL_Texture* t = nullptr;
    if (software_ && surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
      t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
      if (t && SDL_UpdateTexture(t, nullptr, surface->pixels, surface->pitch) != 0) {
        SDL_DestroyTexture(t);
        t = nullptr;
      }
    }
    if (!t) t = SDL_CreateTextureFromSurface(renderer_, surface);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
  };
  for (const LaidOut::Line& l : laid.lines) {
    TextLine line;
    line.fill = texture(l.fill, line.w, line.h);
    if (line.fill) line.outline = texture(l.outline, line.ow, line.oh);
    block.bytes += (static_cast<size_t>(line.w) * static_cast<size_t>(line.h) +
                    static_cast<size_t>(line.ow) * static_cast<size_t>(line.oh)) *
                   4;
    block.lines.push_back(line);
  }
  ++stats_.textRendered;
  textBytes_ += block.bytes;
  textOrder_.push_front(k.key);
  block.order = textOrder_.begin();
  return &text_.emplace(k.key, std::move(block)).first->second;
}

FrameRenderer::TextBlock* FrameRenderer::MakeText(const TextKey& k) {
  LaidOut laid;
  {
    std::lock_guard lock(TextLock());
    laid = LayOut(k);
  }
  return Store(k, laid);
}

void FrameRenderer::LayOutAhead() {
  MarkBackground();
  while (true) {
    std::shared_ptr<TextJob> job;
    {
      std::unique_lock lock(textJobsMutex_);
      textWake_.wait(
          lock, [this] { return textStop_ || (!textJobs_.empty() && textsHeld_ < kTextBudget); });
      if (textStop_) return;
      job = std::move(textJobs_.front());
      textJobs_.pop_front();
    }
    {
      std::lock_guard lock(TextLock());
      job->laid = LayOut(job->key);
    }
    for (const LaidOut::Line& l : job->laid.lines)
      for (const SDL_Surface* s : {l.fill, l.outline})
        if (s) job->bytes += static_cast<size_t>(s->w) * static_cast<size_t>(s->h) * 4;
    {
      std::lock_guard lock(textJobsMutex_);
      textsHeld_ += job->bytes;
    }
    job->done = true;
  }
}

void FrameRenderer::QueueText(TextKey k, bool first) {
  if (text_.count(k.key) || !textThread_.joinable()) return;
  auto job = std::make_shared<TextJob>();
  job->key = std::move(k);
  textsComing_.push_back(job);
  {
    std::lock_guard lock(textJobsMutex_);
    if (first)
      textJobs_.push_front(std::move(job));
    else
      textJobs_.push_back(std::move(job));
  }
  textWake_.notify_one();
}

void FrameRenderer::CollectTexts(Clock::time_point until) {
  size_t collected = 0;
  bool waits = false;
  while (!textsComing_.empty() && textsComing_.front()->done && Clock::now() < until) {
    TextJob& job = *textsComing_.front();
    // A large text (a page of talk) waits for a frame with the time for it, or a few frames.
    if (Clock::now() + FillTime(job.bytes) > until && (collected > 0 || !TakesAnyway(textWaits_))) {
      waits = collected == 0;
      break;
    }
    // Ahead of being shown, a text is kept only while the cache has room: past it, it would
    // push out a text shown lately and go itself at the end of the frame.
    if (!text_.count(job.key.key) && textBytes_ + job.bytes <= kTextBudget) {
      ++stats_.textsAhead;
      if (TextBlock* block = Store(job.key, job.laid)) block->lastFrame = frame_ - 1;
    }
    collected += job.bytes;
    textsComing_.pop_front();
  }
  textWaits_ = waits ? textWaits_ + 1 : 0;
  if (collected == 0) return;
  {
    std::lock_guard lock(textJobsMutex_);
    textsHeld_ -= collected;
  }
  textWake_.notify_one();
}

void FrameRenderer::ReleaseText(std::unordered_map<std::string, TextBlock>::iterator it) {
  for (auto& line : it->second.lines)
    for (SDL_Texture* t : {line.fill, line.outline})
      if (t) {
        DropTinted(t);
        SDL_DestroyTexture(t);
      }
  textBytes_ -= it->second.bytes;
  textOrder_.erase(it->second.order);
  text_.erase(it);
  ++stats_.textReleased;
}

_TTF_Font* FrameRenderer::FontFor(int px, FontStyle style) {
  auto [it, added] = fonts_.try_emplace(static_cast<int>(style));
  OpenFont& open = it->second;
  if (added && !font_.file.empty() && ttfStarted_) {
    open.font = Ttf().OpenFontIndex(font_.file.c_str(), px, font_.index);
    if (open.font) {
      open.px = px;
      Ttf().SetFontStyle(open.font, StyleFlags(style));
      Ttf().SetFontHinting(open.font, TTF_HINTING_LIGHT);
    } else if (!fontReported_) {
      fontReported_ = true;
      log_.Error("text: cannot open font {}: {}", font_.file, TTF_GetError());
    }
  }
  if (open.font && open.px != px) {
    if (Ttf().SetFontSize(open.font, px) != 0) {
      log_.Error("text: cannot set {} to {} px: {}", font_.file, px, TTF_GetError());
      return nullptr;
    }
    open.px = px;
  }
  return open.font;
}

const std::string& FrameRenderer::FileOf(Game& game, const Sprite& sprite) {
  auto it = files_.find(sprite.path);
  if (it == files_.end())
    it = files_.emplace(sprite.path, game.resources().SpriteFile(sprite)).first;
  return it->second;
}

FrameRenderer::Art* FrameRenderer::ArtFor(Game& game, const Sprite& sprite, float w, float h,
                                          bool preserveAspect, bool mirrored, Need need) {
  const std::string& file = FileOf(game, sprite);
  if (file.empty() || broken_.count(file)) return nullptr;
  ArtKey key{file, preserveAspect, mirrored};
  std::list<Art>& rasters = art_[key];
  // Slightly smaller scales up unseen; larger scales down well.
  auto close = [](int have, float want) {
    return static_cast<float>(have) >= want * 0.95f && static_cast<float>(have) <= want * 1.15f;
  };
  // A raster being made was asked for at w×h; only once made does a kept shape know its own.
  auto fits = [&](const Art& a) {
    if (!preserveAspect || !a.texture) return close(a.w, w) && close(a.h, h);
    return (close(a.w, w) && static_cast<float>(a.h) <= h * 1.15f) ||
           (close(a.h, h) && static_cast<float>(a.w) <= w * 1.15f);
  };
  Art* made = nullptr;  // ready, the right size
  Art* coming = nullptr;
  for (Art& a : rasters) {
    if (!fits(a)) continue;
    if (a.texture) {
      made = &a;
      break;
    }
    coming = &a;
  }
  if (made) {
    made->lastFrame = frame_;
    return made;
  }
  // At the size drawn, so that it copies without scaling; beyond the largest raster the
  // picture is drawn scaled up.
  auto pixels = [](float v) {
    return std::clamp(static_cast<int>(std::ceil(v - 0.05f)), 1, kMaxRaster);
  };
  const bool ahead = rasteriser_->workers() > 0;
  auto standIn = [&]() -> Art* {  // the ready raster nearest in size
    Art* best = nullptr;
    for (Art& a : rasters)
      if (a.texture && (!best || std::fabs(static_cast<float>(a.w) - w) <
                                     std::fabs(static_cast<float>(best->w) - w)))
        best = &a;
    if (best) {
      ++stats_.artStandIns;
      best->lastFrame = frame_;
    }
    return best;
  };
  if (!coming) {
    // Art whose size changes every frame (a pose growing) has one size made at a time.
    const bool making =
        std::any_of(rasters.begin(), rasters.end(), [](const Art& a) { return !a.texture; });
    if (ahead && need == Need::Now && making)
      if (Art* other = standIn()) return other;
    coming = Queue(key, rasters, pixels(w), pixels(h));
  }
  if (!coming || need == Need::Later) return nullptr;
  // Another size of it stands in while this one is made. Failing that, past a scene's first
  // frame a small picture (an effect at a shape not seen yet) shows a frame or two late, as
  // soon as it is made, rather than holding up the frame; a large one (a backdrop, a panel)
  // is waited for. (A picture going into its texture is made: it only needs its last rows.)
  if (ahead && coming->job && !Rasteriser::Done(*coming->job)) {
    if (Art* other = standIn()) return other;
    if (frame_ != sceneFrame_ && coming->w * coming->h < Rasteriser::kBandPixels) {
      ++stats_.artLate;
      return nullptr;
    }
    ++stats_.artWaited;
  }
  std::erase_if(pending_, [&](const auto& p) { return p.second == coming; });
  return Finish(key, *coming, Clock::time_point::max()) == Made::Ready ? coming : nullptr;
}

FrameRenderer::Art* FrameRenderer::Queue(ArtKey key, std::list<Art>& rasters, int w, int h) {
  const std::string& file = std::get<0>(key);
  auto bytes = svgBytes_.find(file);
  if (bytes == svgBytes_.end()) {
    std::ifstream in(file, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes = svgBytes_.emplace(file, std::make_shared<const std::string>(std::move(data))).first;
  }
  Art& art = rasters.emplace_back();
  art.w = w;
  art.h = h;
  art.lastFrame = frame_;
  art.job =
      rasteriser_->Submit({bytes->second, w, h, std::get<1>(key), std::get<2>(key), opaqueFormat_});
  pending_.emplace_back(std::move(key), &art);
  return &art;
}

FrameRenderer::Made FrameRenderer::Finish(const ArtKey& key, Art& art, Clock::time_point until) {
  const std::string& file = std::get<0>(key);
  if (art.job) {
    const int askedW = art.w, askedH = art.h;
    Rasteriser::Raster r = Rasteriser::Take(*art.job);
    art.job.reset();
    if (r.opaque)
      for (SDL_Surface*& part : r.parts)
        if (part->format->format != opaqueFormat_)
          if (SDL_Surface* own = SDL_ConvertSurfaceFormat(part, opaqueFormat_, 0)) {
            SDL_FreeSurface(part);
            part = own;
          }
    if (!r.parts.empty()) {
      art.w = r.parts.front()->w;
      art.h = 0;
      for (SDL_Surface* part : r.parts) art.h += part->h;
      art.opaque = r.opaque;
      // Room first: a new scene's art does not come on top of the last scene's.
      MakeRoom(static_cast<size_t>(art.w) * static_cast<size_t>(art.h) * 4);
      // Software drawing reads the pixels of the art it draws itself.
      art.filling = SDL_CreateTexture(
          renderer_, r.parts.front()->format->format,
          software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, art.w, art.h);
      art.staged.assign(r.parts.begin(), r.parts.end());
      art.stagedRows = 0;
      art.rowsFilled = 0;
      if (!art.filling)
        log_.Warn("art: cannot draw {} at {}x{}: {}", file, askedW, askedH, SDL_GetError());
    } else if (broken_.insert(file).second) {
      // Art that does not read stays broken: said once, never tried again.
      log_.Warn("art: cannot read {}: {}", file, r.error);
    }
    if (!art.filling) {
      for (SDL_Surface* part : art.staged) SDL_FreeSurface(part);
      art.staged.clear();
      art_[key].remove_if([&](const Art& a) { return &a == &art; });
      return Made::Gone;
    }
  }
  // Its pixels go in by bands of rows, as long as the frame has time: a large picture does
  // not hold up one frame. Each part is let go once it is in.
  constexpr int kRows = 64;
  while (!art.staged.empty() && (art.rowsFilled == 0 || Clock::now() < until)) {
    SDL_Surface* part = art.staged.front();
    const int rows = std::min(kRows, part->h - art.stagedRows);
    const SDL_Rect band{0, art.rowsFilled, art.w, rows};
    SDL_UpdateTexture(art.filling, &band,
                      static_cast<const Uint8*>(part->pixels) +
                          static_cast<ptrdiff_t>(art.stagedRows) * part->pitch,
                      part->pitch);
    art.rowsFilled += rows;
    art.stagedRows += rows;
    if (art.stagedRows == part->h) {
      SDL_FreeSurface(part);
      art.staged.pop_front();
      art.stagedRows = 0;
    }
  }
  if (!art.staged.empty()) return Made::Later;
  art.texture = std::exchange(art.filling, nullptr);
  art.lastFrame = frame_;
  SDL_SetTextureBlendMode(art.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(art.texture, SDL_ScaleModeLinear);
  artBytes_ += static_cast<size_t>(art.w) * static_cast<size_t>(art.h) * 4;
  ++stats_.artRasterised;
  return Made::Ready;
}

void FrameRenderer::CollectFinished(Clock::time_point until) {
  // What the workers made since the last frame becomes textures here, for a short while a
  // frame (a band of rows at least): the rest waits for the next frame, unless a frame needs
  // it at once.
  std::vector<std::pair<ArtKey, Art*>> still;
  bool forced = false, waits = false;
  for (auto& [key, art] : pending_) {
    const bool due = !art->staged.empty() || Rasteriser::Done(*art->job);
    // A picture not begun makes its whole texture at once: only in a frame with the time for
    // it, or, one at a time, after a few frames without.
    const bool fits =
        !art->staged.empty() ||
        Clock::now() + FillTime(static_cast<size_t>(art->w) * static_cast<size_t>(art->h) * 4) <
            until;
    const bool anyway = due && !fits && !forced && TakesAnyway(artWaits_);
    if (due && (fits || anyway)) {
      forced = forced || anyway;
      if (Finish(key, *art, until) != Made::Later) continue;
    } else if (due) {
      waits = true;
    }
    still.emplace_back(std::move(key), art);
  }
  artWaits_ = waits && !forced ? artWaits_ + 1 : 0;
  pending_ = std::move(still);
}

void FrameRenderer::Put(const Art& art, Screen r, Color tint, double angle, bool flipV,
                        const SDL_Color* plain) {
  SDL_FRect dst{r.x, r.y, r.w, r.h};
  // Within a pixel of its raster: copied as it is, on whole pixels.
  const bool exact = angle == 0 && !flipV && std::fabs(static_cast<float>(art.w) - r.w) <= 1 &&
                     std::fabs(static_cast<float>(art.h) - r.h) <= 1;
  if (exact) {
    dst = {std::round(r.x + (r.w - static_cast<float>(art.w)) / 2),
           std::round(r.y + (r.h - static_cast<float>(art.h)) / 2), static_cast<float>(art.w),
           static_cast<float>(art.h)};
  }
  const SDL_Color c = ToSdl(tint);
  // Software drawing: the world's pictures all wait to be drawn together by our own loops;
  // elsewhere SDL copies a picture quickly only as it is, and our loops draw it scaled,
  // tinted or turned.
  const bool white = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
  if (collecting_ &&
      Gather(art.texture, art.w, art.h, dst, c, angle, flipV, !(art.opaque && c.a == 255), plain))
    return;
  if (plain) FillRect(r, {plain->r / 255.f, plain->g / 255.f, plain->b / 255.f, 1});
  if (ownScreen_ && (!exact || !white || angle != 0 || flipV) && DrawOwn(art, dst, c, angle, flipV))
    return;
  SDL_Texture* t = Tinted(art.texture, art.w, art.h, tint, art.opaque);
  SDL_SetTextureBlendMode(t, art.opaque && tint.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  // Software drawing scales smoothly only through a scratch copy of the whole picture;
  // for the few percent a raster is reused across, nearest pixels look the same.
  SDL_SetTextureScaleMode(
      t, software_ && !exact && angle == 0 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  SDL_RenderCopyExF(renderer_, t, nullptr, &dst, angle, nullptr,
                    flipV ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

soft::Box FrameRenderer::OwnClip() {
  // What SDL was asked to draw before lands first.
  SDL_RenderFlush(renderer_);
  SDL_Rect clip{0, 0, ownScreen_->w, ownScreen_->h};
  if (SDL_RenderIsClipEnabled(renderer_)) SDL_RenderGetClipRect(renderer_, &clip);
  return {clip.x, clip.y, clip.w, clip.h};
}

bool FrameRenderer::DrawOwn(const Art& art, const SDL_FRect& dst, const SDL_Color& c, double angle,
                            bool flipV, std::span<const soft::Point> inside) {
  return DrawOwn(art.texture, art.w, art.h, art.opaque, dst, c, angle, flipV, inside);
}

bool FrameRenderer::DrawOwn(SDL_Texture* t, int w, int h, bool opaque, const SDL_FRect& dst,
                            const SDL_Color& c, double angle, bool flipV,
                            std::span<const soft::Point> inside) {
  soft::Pixels src;
  if (SDL_GetRenderTarget(renderer_) || !LockPixels(t, w, h, src)) return false;
  soft::Draw(src, PixelsOf(ownScreen_), OwnClip(), {dst.x, dst.y, dst.w, dst.h, angle, flipV},
             {c.r, c.g, c.b, c.a}, !(opaque && c.a == 255) || !inside.empty(), nullptr, inside);
  SDL_UnlockTexture(t);
  ++stats_.ownCopies;
  return true;
}

bool FrameRenderer::Gather(SDL_Texture* t, int w, int h, const SDL_FRect& dst, const SDL_Color& c,
                           double angle, bool flipV, bool blend, const SDL_Color* plain) {
  auto it = locked_.find(t);
  if (it == locked_.end()) {
    soft::Pixels px;
    if (!LockPixels(t, w, h, px)) {
      // Drawn by SDL in its turn, after what came before it.
      DrawGathered();
      return false;
    }
    it = locked_.emplace(t, px).first;
  }
  gathered_.push_back({it->second,
                       {dst.x, dst.y, dst.w, dst.h, angle, flipV},
                       {c.r, c.g, c.b, c.a},
                       blend,
                       plain != nullptr,
                       plain ? soft::Rgba{plain->r, plain->g, plain->b, 255} : soft::Rgba{}});
  return true;
}

void FrameRenderer::DrawGathered() {
  if (!gathered_.empty()) {
    const soft::Box clip = OwnClip();
    const soft::Pixels screen = PixelsOf(ownScreen_);
    bands_->Run(clip.y, clip.y + clip.h, [&](int y0, int y1) {
      for (const OwnDraw& d : gathered_)
        soft::Draw(d.src, screen, {clip.x, y0, clip.w, y1 - y0}, d.at, d.tint, d.blend,
                   d.overPlain ? &d.plain : nullptr);
    });
    stats_.ownCopies += gathered_.size();
    gathered_.clear();
  }
  for (auto& [t, px] : locked_) SDL_UnlockTexture(t);
  locked_.clear();
}

SDL_Texture* FrameRenderer::Tinted(SDL_Texture* base, int w, int h, Color tint, bool opaque) {
  const SDL_Color c = ToSdl(tint);
  const bool plain = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
  // A small picture (a particle's dot, a short word) tints as it copies at little cost.
  if (!software_ || plain || w * h < kLeastTinted) {
    SDL_SetTextureColorMod(base, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(base, c.a);
    return base;
  }
  // Software drawing tints pixel by pixel on every copy, several times slower than a plain
  // copy: a tinted copy is made once instead and kept while it is used.
  const Uint8 r = Step31(c.r), g = Step31(c.g), b = Step31(c.b), a = Step31(c.a);
  const auto key = std::make_pair(base, Uint32(r) << 24 | Uint32(g) << 16 | Uint32(b) << 8 | a);
  // A tint asked for in one frame only (a fade changes it every frame) tints as it copies;
  // one asked for again in a later frame gets its copy.
  auto it = tinted_.find(key);
  if (it == tinted_.end() || (!it->second.texture && it->second.lastFrame == frame_)) {
    tinted_[key] = {nullptr, frame_};
    SDL_SetTextureColorMod(base, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(base, c.a);
    return base;
  }
  if (it->second.texture) {
    it->second.lastFrame = frame_;
    return it->second.texture;
  }
  // An opaque picture tinted only in colour stays opaque, in the screen's own format.
  const Uint32 format = opaque && a == 255 ? opaqueFormat_ : Uint32{SDL_PIXELFORMAT_ARGB8888};
  SDL_Texture* t = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  if (!t || SDL_SetRenderTarget(renderer_, t) != 0) {
    if (t) SDL_DestroyTexture(t);
    SDL_SetTextureColorMod(base, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(base, c.a);
    return base;
  }
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(base, &mode);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  // Copied without blending, the tint's alpha lands in the copy's own alpha.
  SDL_SetTextureBlendMode(base, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(base, r, g, b);
  SDL_SetTextureAlphaMod(base, a);
  SDL_RenderCopy(renderer_, base, nullptr, nullptr);
  SDL_SetTextureColorMod(base, 255, 255, 255);
  SDL_SetTextureAlphaMod(base, 255);
  SDL_SetTextureBlendMode(base, mode);
  SDL_SetRenderTarget(renderer_, target);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  tinted_[key] = {t, frame_, static_cast<size_t>(w) * static_cast<size_t>(h) * 4};
  bakedBytes_ += tinted_[key].bytes;
  ++stats_.tintsBaked;
  return t;
}

SDL_Texture* FrameRenderer::Panel(const SDL_Color& c) {
  // Opaque in the screen's format, see-through by the texture's own alpha: software drawing
  // blends a whole picture by one alpha far faster than pixel by pixel.
  const Uint32 key = Uint32(c.r) << 16 | Uint32(c.g) << 8 | Uint32(c.b);
  SDL_Texture* t = nullptr;
  if (auto it = panels_.find(key); it != panels_.end()) {
    it->second.lastFrame = frame_;
    t = it->second.texture;
  } else {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kPanelTile, kPanelTile, 32, opaqueFormat_);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, 255));
    t = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    panels_[key] = {t, frame_, size_t{kPanelTile} * kPanelTile * 4};
    bakedBytes_ += panels_[key].bytes;
  }
  SDL_SetTextureAlphaMod(t, c.a);
  return t;
}

void FrameRenderer::Forget(const Tint& copy) {
  if (copy.texture) SDL_DestroyTexture(copy.texture);
  bakedBytes_ -= copy.bytes;
}

void FrameRenderer::DropTinted(SDL_Texture* base) {
  for (auto it = tinted_.lower_bound({base, 0}); it != tinted_.end() && it->first.first == base;) {
    Forget(it->second);
    it = tinted_.erase(it);
  }
}

SDL_Texture* FrameRenderer::Dot(int size) {
  if (auto it = dots_.find(size); it != dots_.end()) return it->second;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Texture* dot = nullptr;
  if (s) {
    auto* px = static_cast<Uint32*>(s->pixels);
    const auto n = static_cast<float>(size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1;
        const float dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
        const float d2 = std::min(1.f, dx * dx + dy * dy);
        const float a = (1 - d2) * (1 - d2);  // soft towards the rim
        px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, 255, 255, 255, Byte(a));
      }
    // Software drawing reads a dot's pixels to draw it itself.
    if (software_) {
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      dot = argb ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, size, size)
                 : nullptr;
      if (dot) SDL_UpdateTexture(dot, nullptr, argb->pixels, argb->pitch);
      SDL_FreeSurface(argb);
    } else {
      dot = SDL_CreateTextureFromSurface(renderer_, s);
    }
    SDL_FreeSurface(s);
  }
  if (dot) {
    SDL_SetTextureBlendMode(dot, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(dot, SDL_ScaleModeLinear);
  }
  dots_[size] = dot;
  return dot;
}

void FrameRenderer::Trim() {
  // Texts past their budget go, the longest unused first, never one this frame drew: a text
  // that changes every frame pays for its own renders and nothing more.
  while (textBytes_ > kTextBudget && !textOrder_.empty()) {
    auto it = text_.find(textOrder_.back());
    if (it->second.lastFrame == frame_) break;
    ReleaseText(it);
  }
  // Copies and panels unused for a second go, a few a frame: there is never a mass
  // release, and they are cheap to make again.
  int releases = kReleasesPerFrame;
  auto stale = [&](auto& cache) {
    for (auto it = cache.begin(); releases > 0 && it != cache.end();) {
      if (it->second.lastFrame + 60 < frame_) {
        Forget(it->second);
        it = cache.erase(it);
        --releases;
      } else {
        ++it;
      }
    }
  };
  stale(tinted_);
  stale(panels_);
  MakeRoom(0);
}

void FrameRenderer::MakeRoom(size_t coming) {
  if (artBytes_ + bakedBytes_ + coming <= kArtBudget) return;
  // Over the budget: the art unused the longest goes first, with its copies, never what this
  // frame drew (nor a picture still being made).
  // Art the last frame drew may still be drawn later in this one; but in a scene's first
  // frame whatever the scene has was marked as it was prepared, and the rest is the last
  // scene's.
  const bool prepared = rasteriser_->workers() > 0 && frame_ == sceneFrame_;
  const uint64_t before = coming > 0 && !prepared ? frame_ - 1 : frame_;
  std::vector<std::pair<uint64_t, SDL_Texture*>> order;
  for (auto& [key, rasters] : art_)
    for (Art& a : rasters)
      if (a.texture && a.lastFrame < before) order.emplace_back(a.lastFrame, a.texture);
  std::sort(order.begin(), order.end());
  auto copiesOf = [&](SDL_Texture* base) {
    size_t bytes = 0;
    for (auto it = tinted_.lower_bound({base, 0}); it != tinted_.end() && it->first.first == base;
         ++it)
      bytes += it->second.bytes;
    return bytes;
  };
  std::set<SDL_Texture*> drop;
  size_t bytes = artBytes_ + bakedBytes_;
  for (auto& [last, texture] : order) {
    if (bytes + coming <= kArtBudget) break;
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    const size_t own = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    bytes -= own + copiesOf(texture);
    artBytes_ -= own;
    drop.insert(texture);
  }
  for (auto& [key, rasters] : art_)
    rasters.remove_if([&](const Art& a) {
      if (!a.texture || !drop.count(a.texture)) return false;
      DropTinted(a.texture);
      SDL_DestroyTexture(a.texture);
      return true;
    });
}

}  // namespace mikiri
