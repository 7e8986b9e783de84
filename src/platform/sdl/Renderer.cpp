#include "platform/sdl/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>
#include <mutex>
#include <numbers>
#include <utility>

#include "platform/Camera.h"
#include "platform/Game.h"
#include "platform/Log.h"
#include "platform/Particles.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/MediaLibs.h"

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

}  // namespace

FrameRenderer::FrameRenderer(SDL_Renderer* renderer, Log& log, FontChoice font)
    : renderer_(renderer), log_(log), font_(std::move(font)) {
  if (Ttf().Init() != 0) log_.Error("text: SDL_ttf does not start: {}", TTF_GetError());
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && info.name &&
              std::string_view(info.name) == "software";
  static std::once_flag reported;
  std::call_once(reported, [this] {
    if (!font_.problem.empty())
      log_.Warn("text: {}", font_.problem);
    else
      log_.Info("text: font {} ({})", font_.family, font_.file);
  });
}

FrameRenderer::~FrameRenderer() {
  for (auto& [key, tint] : tinted_) SDL_DestroyTexture(tint.texture);
  for (auto& [key, rasters] : art_)
    for (Art& art : rasters) SDL_DestroyTexture(art.texture);
  for (auto& [key, block] : text_)
    for (auto& line : block.lines) {
      if (line.fill) SDL_DestroyTexture(line.fill);
      if (line.outline) SDL_DestroyTexture(line.outline);
    }
  for (auto& [key, font] : fonts_)
    if (font) Ttf().CloseFont(font);
  for (auto& [size, dot] : dots_)
    if (dot) SDL_DestroyTexture(dot);
  if (Ttf().WasInit()) Ttf().Quit();
}

FrameRenderer::Stats FrameRenderer::stats() const {
  Stats s = stats_;
  s.artTextures = 0;
  for (auto& [key, rasters] : art_) s.artTextures += rasters.size();
  s.artBytes = artBytes_;
  s.textEntries = text_.size();
  s.tintedTextures = tinted_.size();
  return s;
}

void FrameRenderer::Draw(Game& game) {
  ++frame_;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  const Game::Viewport vp = game.viewport();
  // The bars of the letterbox are black; a screen of 16:9 has none to clear.
  int screenW = 0, screenH = 0;
  SDL_GetRendererOutputSize(renderer_, &screenW, &screenH);
  if (vp.x > 0.5f || vp.y > 0.5f || vp.w + 0.5f < static_cast<float>(screenW) ||
      vp.h + 0.5f < static_cast<float>(screenH)) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }

  Camera* camera = game.mainCamera();
  const SDL_Color bg = ToSdl(camera ? camera->background : Color{0, 0, 0, 1});
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
  const SDL_FRect area{vp.x, vp.y, vp.w, vp.h};
  SDL_RenderFillRectF(renderer_, &area);
  // Nothing spills onto the bars of the letterbox.
  const SDL_Rect clip{static_cast<int>(std::lround(vp.x)), static_cast<int>(std::lround(vp.y)),
                      static_cast<int>(std::lround(vp.w)), static_cast<int>(std::lround(vp.h))};
  SDL_RenderSetClipRect(renderer_, &clip);
  clip_[0] = clip.x;
  clip_[1] = clip.y;
  clip_[2] = clip.w;
  clip_[3] = clip.h;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  viewport_ = {vp.x, vp.y, vp.w, vp.h};

  if (camera && camera->enabled) DrawWorld(game, *camera);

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
  Trim();
}

void FrameRenderer::DrawWorld(Game& game, const Camera& camera) {
  std::vector<const SpriteRenderer*> sprites;
  std::vector<const ParticleEffect*> effects;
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

  const float ppu = camera.PixelsPerUnit();
  for (const SpriteRenderer* sr : sprites) {
    if (!sr->sprite || sr->color.a <= 0) continue;
    const SceneObject& o = sr->object();
    const Vec3 scale = o.lossyScale();
    // Turned about the horizontal axis (a floor panel lying back), a picture is seen
    // foreshortened by the orthographic camera.
    float tilt = 0;
    for (const SceneObject* at = &o; at; at = at->parent()) tilt += at->localRotation.x;
    const float foreshorten = std::fabs(std::cos(tilt * 3.14159265f / 180.f));
    const float w = sr->size.x * scale.x * ppu, h = sr->size.y * scale.y * ppu * foreshorten;
    const float aw = std::fabs(w), ah = std::fabs(h);
    if (aw < 0.5f || ah < 0.5f) continue;
    const Vec2 c = camera.WorldToScreenPoint(o.position());
    // Off the screen (even when turned): no need to rasterise it. An upright picture reaches
    // half its size each way, a turned one at most half its diagonal.
    const bool upright = o.worldRotationZ() == 0;
    const float reachX = upright ? aw / 2 : std::hypot(aw, ah) / 2;
    const float reachY = upright ? ah / 2 : reachX;
    if (c.x + reachX <= viewport_.x || c.x - reachX >= viewport_.x + viewport_.w ||
        c.y + reachY <= viewport_.y || c.y - reachY >= viewport_.y + viewport_.h)
      continue;
    // Mirrored art is rasterised mirrored, so it draws as plainly as the rest.
    Art* art = ArtFor(game, sr->sprite, aw, ah, false, sr->flipX != (w < 0));
    if (!art) continue;
    // The world turns counter-clockwise with y up; the screen's y points down.
    Put(*art, {c.x - aw / 2, c.y - ah / 2, aw, ah}, sr->color, -o.worldRotationZ(), h < 0);
  }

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
      dot = Tinted(dot, std::min(size, kMaxDot), std::min(size, kMaxDot), col);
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
}

void FrameRenderer::DrawCanvas(Game& game, const Canvas& canvas) {
  const SDL_Rect viewport{clip_[0], clip_[1], clip_[2], clip_[3]};
  DrawUiObject(game, canvas, canvas.object(), viewport);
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
  const float s = canvas.ScreenScale();
  const Rect rc = rt->rect();
  const Vec2 topLeft = canvas.CanvasToScreen({rc.x, rc.y + rc.h});
  Screen r{topLeft.x, topLeft.y, rc.w * s, rc.h * s};
  // A negative scale mirrors the rectangle.
  bool flipX = false;
  if (r.w < 0) {
    r.x += r.w;
    r.w = -r.w;
    flipX = true;
  }
  if (r.h < 0) {
    r.y += r.h;
    r.h = -r.h;
  }
  for (auto& c : o.components()) {
    if (!c->enabled) continue;
    if (auto* image = dynamic_cast<const Image*>(c.get()))
      DrawImage(game, *image, r, flipX);
    else if (auto* slider = dynamic_cast<const Slider*>(c.get()))
      DrawSlider(*slider, r);
    else if (auto* text = dynamic_cast<const Text*>(c.get()))
      DrawText(*text, r, s);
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

void FrameRenderer::DrawFilled(const Art* art, Screen r, Color tint, FillMethod method,
                               float amount) {
  amount = std::clamp(amount, 0.f, 1.f);
  SDL_Texture* texture = art ? art->texture : nullptr;
  if (method == FillMethod::None || amount >= 1) {
    const SDL_FRect dst{r.x, r.y, r.w, r.h};
    if (art) {
      Put(*art, r, tint, 0, false);
    } else {
      const SDL_Color c = ToSdl(tint);
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectF(renderer_, &dst);
    }
    return;
  }
  if (amount <= 0) return;
  const std::vector<SDL_FPoint> poly = FillPolygon(method, amount);
  const SDL_Color c = ToSdl(tint);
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
  const int px = static_cast<int>(std::lround(static_cast<float>(text.fontSize) * scale));
  if (px < 1) return;
  TextBlock* block = TextFor(text, px, std::max(1, static_cast<int>(std::lround(r.w))));
  if (!block) return;
  const float total = static_cast<float>(block->lines.size() * block->lineSkip);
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
    const float x = std::round(left ? r.x : r.x + (r.w - static_cast<float>(line.w)) / 2);
    const float ly = std::round(y);
    y += static_cast<float>(block->lineSkip);
    if (!line.fill) continue;
    if (outline && line.outline) {
      const auto o = static_cast<float>(block->outlinePx);
      const SDL_FRect dst{x - o, ly - o, static_cast<float>(line.ow), static_cast<float>(line.oh)};
      SDL_RenderCopyF(renderer_, Tinted(line.outline, line.ow, line.oh, outlineColor), nullptr,
                      &dst);
    }
    const SDL_FRect dst{x, ly, static_cast<float>(line.w), static_cast<float>(line.h)};
    SDL_RenderCopyF(renderer_, Tinted(line.fill, line.w, line.h, text.color), nullptr, &dst);
  }
}

FrameRenderer::TextBlock* FrameRenderer::TextFor(const Text& text, int px, int wrapWidth) {
  const bool outline = text.outline.a > 0;
  std::string key = std::to_string(px) + '|' + std::to_string(static_cast<int>(text.fontStyle)) +
                    '|' + (outline ? '1' : '0') + '|' + std::to_string(wrapWidth) + '|' + text.text;
  if (auto it = text_.find(key); it != text_.end()) {
    it->second.lastFrame = frame_;
    return &it->second;
  }
  TTF_Font* font = FontFor(px, text.fontStyle, 0);
  if (!font) return nullptr;
  TextBlock block;
  block.lastFrame = frame_;
  block.lineSkip = Ttf().FontLineSkip(font);
  block.outlinePx = outline ? std::max(1, px / 16) : 0;
  TTF_Font* outlined = outline ? FontFor(px, text.fontStyle, block.outlinePx) : nullptr;
  const SDL_Color white{255, 255, 255, 255};
  auto texture = [&](TTF_Font* f, const std::string& s, int& w, int& h) -> SDL_Texture* {
    SDL_Surface* surface = Ttf().RenderUTF8_Blended(f, s.c_str(), white);
    if (!surface) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
    w = surface->w;
    h = surface->h;
    SDL_FreeSurface(surface);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
  };
  for (const std::string& s : Lines(font, text.text, wrapWidth)) {
    TextLine line;
    if (!s.empty()) {
      line.fill = texture(font, s, line.w, line.h);
      if (outlined) line.outline = texture(outlined, s, line.ow, line.oh);
    }
    block.lines.push_back(line);
  }
  ++stats_.textRendered;
  return &text_.emplace(std::move(key), std::move(block)).first->second;
}

_TTF_Font* FrameRenderer::FontFor(int px, FontStyle style, int outline) {
  const auto key = std::make_tuple(px, static_cast<int>(style), outline);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* font = nullptr;
  if (!font_.file.empty() && Ttf().WasInit()) {
    font = Ttf().OpenFontIndex(font_.file.c_str(), px, font_.index);
    if (font) {
      Ttf().SetFontStyle(font, StyleFlags(style));
      Ttf().SetFontOutline(font, outline);
      Ttf().SetFontHinting(font, TTF_HINTING_LIGHT);
    } else if (!fontReported_) {
      fontReported_ = true;
      log_.Error("text: cannot open font {}: {}", font_.file, TTF_GetError());
    }
  }
  fonts_[key] = font;
  return font;
}

const std::string& FrameRenderer::FileOf(Game& game, const Sprite& sprite) {
  auto it = files_.find(sprite.path);
  if (it == files_.end())
    it = files_.emplace(sprite.path, game.resources().SpriteFile(sprite)).first;
  return it->second;
}

FrameRenderer::Art* FrameRenderer::ArtFor(Game& game, const Sprite& sprite, float w, float h,
                                          bool preserveAspect, bool mirrored) {
  const std::string& file = FileOf(game, sprite);
  if (file.empty() || broken_.count(file)) return nullptr;
  std::vector<Art>& rasters = art_[{file, preserveAspect, mirrored}];
  // Slightly smaller scales up unseen; larger scales down well.
  auto close = [](int have, float want) {
    return static_cast<float>(have) >= want * 0.95f && static_cast<float>(have) <= want * 1.15f;
  };
  for (Art& a : rasters) {
    const bool fits = preserveAspect ? (close(a.w, w) && static_cast<float>(a.h) <= h * 1.15f) ||
                                           (close(a.h, h) && static_cast<float>(a.w) <= w * 1.15f)
                                     : close(a.w, w) && close(a.h, h);
    if (fits) {
      a.lastFrame = frame_;
      return &a;
    }
  }
  auto bytes = svgBytes_.find(file);
  if (bytes == svgBytes_.end()) {
    std::ifstream in(file, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes = svgBytes_.emplace(file, std::move(data)).first;
  }
  auto rasterise = [&](int rw, int rh) -> SDL_Surface* {
    SDL_RWops* ops =
        SDL_RWFromConstMem(bytes->second.data(), static_cast<int>(bytes->second.size()));
    SDL_Surface* s = ops ? Img().LoadSizedSVG_RW(ops, rw, rh) : nullptr;
    if (ops) SDL_RWclose(ops);
    return s;
  };
  // At the size drawn, so that it copies without scaling; beyond the largest raster the
  // picture is drawn scaled up.
  auto pixels = [](float v) {
    return std::clamp(static_cast<int>(std::ceil(v - 0.05f)), 1, kMaxRaster);
  };
  const int rw = pixels(w), rh = pixels(h);
  SDL_Surface* surface = nullptr;
  if (preserveAspect) {
    // Fit inside w×h keeping the picture's own shape.
    surface = rasterise(rw, 0);
    if (surface && surface->h > rh) {
      SDL_FreeSurface(surface);
      surface = rasterise(0, rh);
    }
  } else {
    // SDL_image keeps the picture's shape; made at least as large both ways, it is then
    // stretched down to the size drawn.
    surface = rasterise(rw, 0);
    if (surface && surface->h < rh) {
      SDL_FreeSurface(surface);
      surface = rasterise(0, rh);
    }
  }
  if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    surface = converted;
  }
  if (surface && !preserveAspect && (surface->w != rw || surface->h != rh)) {
    SDL_Surface* exact = SDL_CreateRGBSurfaceWithFormat(0, rw, rh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (exact && SDL_SoftStretchLinear(surface, nullptr, exact, nullptr) != 0) {
      SDL_FreeSurface(exact);
      exact = nullptr;
    }
    SDL_FreeSurface(surface);
    surface = exact;
  }
  if (!surface) {
    // Art that does not read stays broken: said once, never tried again.
    broken_.insert(file);
    log_.Warn("art: cannot read {}: {}", file, IMG_GetError());
    return nullptr;
  }
  Art art;
  art.lastFrame = frame_;
  art.w = surface->w;
  art.h = surface->h;
  art.opaque = true;
  SDL_LockSurface(surface);
  for (int y = 0; y < surface->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                          static_cast<ptrdiff_t>(y) * surface->pitch);
    if (mirrored) std::reverse(row, row + surface->w);
    // Nearly opaque is opaque: the smoothing at the edge of a full picture leaves a few
    // pixels a shade short, and blending them all would double the cost of a backdrop.
    for (int x = 0; art.opaque && x < surface->w; ++x)
      art.opaque = ((row[x] & surface->format->Amask) >> surface->format->Ashift) >= 250;
  }
  SDL_UnlockSurface(surface);
  art.texture = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (!art.texture) {
    log_.Warn("art: cannot draw {} at {}x{}: {}", file, rw, rh, SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureScaleMode(art.texture, SDL_ScaleModeLinear);
  artBytes_ += static_cast<size_t>(art.w) * static_cast<size_t>(art.h) * 4;
  ++stats_.artRasterised;
  rasters.push_back(art);
  return &rasters.back();
}

void FrameRenderer::Put(const Art& art, Screen r, Color tint, double angle, bool flipV) {
  SDL_FRect dst{r.x, r.y, r.w, r.h};
  // Within a pixel of its raster: copied as it is, on whole pixels.
  const bool exact = angle == 0 && !flipV && std::fabs(static_cast<float>(art.w) - r.w) <= 1 &&
                     std::fabs(static_cast<float>(art.h) - r.h) <= 1;
  if (exact) {
    dst = {std::round(r.x + (r.w - static_cast<float>(art.w)) / 2),
           std::round(r.y + (r.h - static_cast<float>(art.h)) / 2), static_cast<float>(art.w),
           static_cast<float>(art.h)};
  }
  SDL_Texture* t = Tinted(art.texture, art.w, art.h, tint);
  SDL_SetTextureBlendMode(t, art.opaque && tint.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  // Software drawing scales smoothly only through a scratch copy of the whole picture;
  // for the few percent a raster is reused across, nearest pixels look the same.
  SDL_SetTextureScaleMode(
      t, software_ && !exact && angle == 0 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  SDL_RenderCopyExF(renderer_, t, nullptr, &dst, angle, nullptr,
                    flipV ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

SDL_Texture* FrameRenderer::Tinted(SDL_Texture* base, int w, int h, Color tint) {
  const SDL_Color c = ToSdl(tint);
  const bool plain = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
  if (!software_ || plain) {
    SDL_SetTextureColorMod(base, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(base, c.a);
    return base;
  }
  // Software drawing tints pixel by pixel on every copy, several times slower than a plain
  // copy: a tinted copy is made once instead and kept while it is used.
  const Uint8 r = Step31(c.r), g = Step31(c.g), b = Step31(c.b), a = Step31(c.a);
  const auto key = std::make_pair(base, Uint32(r) << 24 | Uint32(g) << 16 | Uint32(b) << 8 | a);
  if (auto it = tinted_.find(key); it != tinted_.end()) {
    it->second.lastFrame = frame_;
    return it->second.texture;
  }
  SDL_Texture* t =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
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
  tinted_[key] = {t, frame_};
  ++stats_.tintsBaked;
  return t;
}

void FrameRenderer::DropTinted(SDL_Texture* base) {
  for (auto it = tinted_.lower_bound({base, 0}); it != tinted_.end() && it->first.first == base;) {
    SDL_DestroyTexture(it->second.texture);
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
    dot = SDL_CreateTextureFromSurface(renderer_, s);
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
  // Tinted copies and texts unused for a second go; they are cheap to make again.
  if (frame_ % 60 == 0) {
    for (auto it = tinted_.begin(); it != tinted_.end();) {
      if (it->second.lastFrame + 60 < frame_) {
        SDL_DestroyTexture(it->second.texture);
        it = tinted_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = text_.begin(); it != text_.end();) {
      if (it->second.lastFrame + 60 < frame_) {
        for (auto& line : it->second.lines) {
          for (SDL_Texture* t : {line.fill, line.outline})
            if (t) {
              DropTinted(t);
              SDL_DestroyTexture(t);
            }
        }
        it = text_.erase(it);
      } else {
        ++it;
      }
    }
  }
  if (artBytes_ <= kArtBudget) return;
  // Over the budget: the art unused the longest goes first, never what this frame drew.
  std::vector<std::pair<uint64_t, SDL_Texture*>> order;
  for (auto& [key, rasters] : art_)
    for (Art& a : rasters)
      if (a.lastFrame < frame_) order.emplace_back(a.lastFrame, a.texture);
  std::sort(order.begin(), order.end());
  std::set<SDL_Texture*> drop;
  size_t bytes = artBytes_;
  for (auto& [last, texture] : order) {
    if (bytes <= kArtBudget) break;
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    bytes -= static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    drop.insert(texture);
  }
  for (auto& [key, rasters] : art_)
    std::erase_if(rasters, [&](const Art& a) {
      if (!drop.count(a.texture)) return false;
      DropTinted(a.texture);
      SDL_DestroyTexture(a.texture);
      return true;
    });
  artBytes_ = bytes;
}

}  // namespace mikiri
