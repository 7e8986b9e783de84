#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/Math.h"
#include "platform/Ui.h"
#include "platform/sdl/Bands.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/Rasteriser.h"
#include "platform/sdl/SoftBlit.h"

struct SDL_Color;
struct SDL_FRect;
struct SDL_Rect;
struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

namespace mikiri {

class Camera;
class Game;
class Log;
class ParticleEffect;
class SceneObject;
class SpriteRenderer;

// Draws the current frame of a game onto an SDL renderer, without presenting it:
//   1. the screen black, the 16:9 viewport in the main camera's background (unless an opaque
//      backdrop covers it all);
//   2. world sprites through the main camera, by sorting order, then hierarchy order;
//   3. particles as soft dots;
//   4. canvases by sorting order, each in hierarchy order: images, sliders, texts.
// Hidden objects and disabled components draw nothing. Art and text become textures once
// and are kept while they are used (a cache per renderer).
//
// With workers the art is made ahead, off the frame: every picture of a scene, shown or
// hidden, and the art the scene wishes for (Game::WishArt), is queued when the scene or a
// new object of it first comes; a frame that needs a picture still being made makes it
// itself, and a picture wanted at a new size draws from a raster of another size until its
// own is ready. Without workers each picture is made when it is first drawn, at its size:
// what screenshots and tests see.
class FrameRenderer {
 public:
  // `font` draws every text (see Fonts.h: FontFor). `workers`: threads that make art
  // (Rasteriser::WorkersFor the machine's cores in a window; 0 off screen).
  FrameRenderer(SDL_Renderer* renderer, Log& log, FontChoice font, unsigned workers = 0);
  // Without a renderer until Attach: a window's art and text are made while SDL starts and
  // the window opens.
  FrameRenderer(Log& log, FontChoice font, unsigned workers);
  void Attach(SDL_Renderer* renderer);
  // The surface a software renderer made by SDL_CreateSoftwareRenderer draws into (a
  // window's renderer draws into the window's own): software drawing draws the world, the
  // see-through panels and the pictures it scales, tints or turns straight into it.
  void DrawsInto(SDL_Surface* surface) { into_ = surface; }
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  void Draw(Game& game);
  // Queues the art of the game's scene as Draw would (with workers only); Draw does it too.
  void Prepare(Game& game);

  struct Stats {
    size_t artTextures = 0;
    size_t artBytes = 0;
    size_t artPending = 0;  // pictures being made
    size_t textEntries = 0;
    size_t textBytes = 0;
    uint64_t artRasterised = 0;  // SVG rasterisations since creation
    uint64_t artWaited = 0;      // pictures a frame had to wait for (or make itself)
    uint64_t artStandIns = 0;    // draws from a raster of another size while one is made
    uint64_t artLate = 0;        // draws of a small picture skipped while it is made
    uint64_t textRendered = 0;   // text blocks laid out and rendered since creation
    uint64_t textReleased = 0;   // text blocks let go
    uint64_t textsAhead = 0;     // texts laid out on the text thread before they were drawn
    size_t textsPending = 0;     // texts on their way from the text thread
    size_t textsHeldBytes = 0;   // of those laid out there and not yet collected
    uint64_t textsDeferred = 0;  // draws of a text whose new layout waits for the next frame
    uint64_t textsScaled = 0;    // draws of a text changing size, from its last layout
    uint64_t ownCopies = 0;      // software drawing: pictures drawn by our own loops
    size_t tintedTextures = 0;   // software drawing: tinted copies kept
    size_t bakedBytes = 0;       // of the copies made from art and text, and the panels' tiles
    uint64_t tintsBaked = 0;
  };
  Stats stats() const;

  // Art kept, in bytes of pixels, with the tinted copies made from it and the panels' tiles;
  // older unused art goes first. A battle's own art (backdrop, characters, effects, the
  // loading curtain) takes 6 to 8 MiB.
  static constexpr size_t kArtBudget = 10u << 20;
  // Texts kept beyond those of the current frame, in bytes of pixels, the longest unused
  // going first: a text that changes every frame (a counter) lets go of its older renders
  // as it makes new ones, and no frame lets go of more than it made.
  static constexpr size_t kTextBudget = 1u << 20;
  // Art not yet shown made ahead in a scene (hidden panels, monsters still to come, the
  // areas beside the map's), the smallest first: larger pictures past it are made when first
  // drawn, so a scene that holds more than it shows at once does not fill the art's budget
  // with pictures that would push each other out.
  static constexpr size_t kAheadBudget = 4u << 20;
  // Tinted copies and panels unused for a second go, this many at most in a frame.
  static constexpr int kReleasesPerFrame = 16;
  // Work for later frames (pictures made into textures, hidden texts laid out) fills a frame
  // up to twice a usual frame's drawing, this much at most, and takes a little in any frame
  // not slower than most; a slow frame puts it off, this many frames in a row at most.
  static constexpr int kPutOffFrames = 3;
  struct Spare {
    std::chrono::microseconds frame{800}, least{100};
  };
  // Benchmarks and tests may ask for other figures (zero: a band of rows a frame at most).
  void SetSpareTime(Spare spare) { spare_ = spare; }
  // With workers, new text (a damage figure, a line of talk) is laid out on the text thread
  // and shows a frame or two later; a text that changed (a counter, hit points) shows as it
  // was until then. A scene's first frame lays out all it shows, and off screen every text
  // is laid out when it is drawn.
  // A text whose size changes (a word that pops) is laid out anew once its size has held
  // this many frames: none of the sizes it passes through is laid out.
  static constexpr int kSizeHolds = 6;
  // See-through panels draw as tiles of a picture this many pixels across (software drawing).
  static constexpr int kPanelTile = 128;
  static constexpr int kMaxRaster = 4096;  // pixels across
  static constexpr int kMaxDot = 128;      // larger particles scale the largest dot
  static constexpr int kLeastTinted =
      64 * 64;  // pixels of the smallest picture given a tinted copy

 private:
  struct Art {
    SDL_Texture* texture = nullptr;  // null while being made
    int w = 0, h = 0;                // of the raster; while being made, the size asked
    bool opaque = false;             // copies without blending
    uint64_t lastFrame = 0;
    Rasteriser::JobPtr job;  // while being made
    // Made, going into its texture a band of rows at a time: the parts still to go (each
    // freed once in), and the rows of the first already in.
    std::deque<SDL_Surface*> staged;
    int stagedRows = 0;
    SDL_Texture* filling = nullptr;
    int rowsFilled = 0;
  };
  using ArtKey = std::tuple<std::string, bool, bool>;  // file, kept in shape, mirrored
  struct TextLine {
    SDL_Texture* fill = nullptr;
    SDL_Texture* outline = nullptr;
    int w = 0, h = 0;    // of the fill
    int ow = 0, oh = 0;  // of the outline
  };
  struct TextBlock {
    std::vector<TextLine> lines;
    int lineSkip = 0;
    int outlinePx = 0;
    size_t bytes = 0;
    uint64_t lastFrame = 0;
    std::list<std::string>::iterator order;  // its place in textOrder_
  };
  struct Screen {  // a rectangle in screen pixels
    float x, y, w, h;
  };
  // Where a world sprite lands on the screen.
  struct Placement {
    float cx = 0, cy = 0;  // centre
    float w = 0, h = 0;    // size, positive
    double angle = 0;      // degrees clockwise
    bool mirrored = false, flipV = false;
    bool onScreen = false;
  };
  enum class Need { Now, Later };

  Placement Place(const SpriteRenderer& sr, const Camera& camera) const;
  bool Covers(const Placement& p) const;  // the whole viewport
  void DrawWorld(Game& game, const Camera& camera,
                 const std::vector<const SpriteRenderer*>& sprites,
                 const std::vector<const ParticleEffect*>& effects, bool backdropCovers);
  void DrawCanvas(Game& game, const Canvas& canvas);
  // A canvas object's rectangle on the screen; a negative scale mirrors it.
  Screen ScreenRect(const Canvas& canvas, const RectTransform& rt, bool& flipX) const;
  // One object of a canvas and what lies below it, clipped to `clip` (screen pixels).
  void DrawUiObject(Game& game, const Canvas& canvas, SceneObject& o, const SDL_Rect& clip);
  void DrawImage(Game& game, const Image& image, Screen r, bool flipX);
  void DrawSlider(const Slider& slider, Screen r);
  void DrawText(const Text& text, Screen r, float scale);
  void PutText(SDL_Texture* t, int w, int h, const SDL_FRect& dst, Color colour);
  void DrawFilled(const Art* art, Screen r, Color tint, FillMethod method, float amount);
  void FillRect(Screen r, Color c);
  // Art into a screen rectangle, turned about its centre (degrees clockwise).
  // With `plain`, opaque art is laid by the tint's alpha over that opaque colour.
  void Put(const Art& art, Screen r, Color tint, double angle, bool flipV,
           const SDL_Color* plain = nullptr);
  // Software drawing: art scaled, tinted, turned or filled part way (only `inside` a polygon),
  // or a line of text in its colour, drawn into the screen's pixels by our own loops (false
  // when it cannot be: the picture or the screen in another pixel format).
  bool DrawOwn(const Art& art, const SDL_FRect& dst, const SDL_Color& tint, double angle,
               bool flipV, std::span<const soft::Point> inside = {});
  bool DrawOwn(SDL_Texture* t, int w, int h, bool opaque, const SDL_FRect& dst,
               const SDL_Color& tint, double angle = 0, bool flipV = false,
               std::span<const soft::Point> inside = {});
  // While the world is drawn by software: a picture kept to be drawn with the rest by
  // DrawGathered (false, the rest drawn first, when its pixels cannot be read).
  bool Gather(SDL_Texture* t, int w, int h, const SDL_FRect& dst, const SDL_Color& tint,
              double angle, bool flipV, bool blend, const SDL_Color* plain = nullptr);
  void DrawGathered();
  // Before our loops draw into the screen: SDL's drawing so far flushed, and the clip.
  soft::Box OwnClip();
  // A texture that draws in the tint: itself with its modulation set, or with software
  // drawing a tinted copy of it.
  SDL_Texture* Tinted(SDL_Texture* base, int w, int h, Color tint, bool opaque);
  // A tile of a see-through plain colour (software drawing).
  SDL_Texture* Panel(const SDL_Color& c);
  void DropTinted(SDL_Texture* base);  // before the base goes
  // The art of a sprite rasterised for a size in pixels, or nullptr when it has none (or,
  // for Need::Later, when it is not ready yet). A raster close to the drawn size is reused:
  // art whose size changes a little every frame (a pose, a pulse) is not rasterised every
  // frame.
  Art* ArtFor(Game& game, const Sprite& sprite, float w, float h, bool preserveAspect,
              bool mirrored, Need need = Need::Now);
  Art* Queue(ArtKey key, std::list<Art>& rasters, int w, int h);
  // The job's picture into a texture, in bands of rows until `until`. A picture that would
  // not rasterise is logged and goes.
  enum class Made { Ready, Later, Gone };
  Made Finish(const ArtKey& key, Art& art, std::chrono::steady_clock::time_point until);
  using Clock = std::chrono::steady_clock;
  void CollectFinished(Clock::time_point until);
  struct Wanted {  // a picture to make ahead
    Sprite sprite;
    float w, h;
    bool keepShape, mirrored;
    bool shown;  // drawn in this frame
  };
  void PrepareObject(Game& game, const Camera* camera, SceneObject& o, std::vector<Wanted>& wanted);
  void PrepareUi(const Canvas& canvas, SceneObject& o, bool shown, std::vector<Wanted>& wanted);
  struct TextKey {  // a text as laid out: its size, style, outline and width
    int px = 0;
    FontStyle style{};
    bool outline = false;
    int wrapWidth = 1;
    std::string text;
    std::string key;  // all of the above, the cache's key
  };
  std::optional<TextKey> Layout(const Text& text, Screen r, float scale);
  TextBlock* TextFor(const TextKey& k);
  TextBlock* MakeText(const TextKey& k);
  // A text laid out into pictures, by any thread holding TextLock(); Store makes it
  // textures (the frame's thread).
  struct LaidOut {
    struct Line {
      SDL_Surface* fill = nullptr;
      SDL_Surface* outline = nullptr;
    };
    bool ok = false;
    int lineSkip = 0, outlinePx = 0;
    std::vector<Line> lines;
    LaidOut() = default;
    LaidOut(LaidOut&& o) noexcept { *this = std::move(o); }
    LaidOut& operator=(LaidOut&& o) noexcept {
      std::swap(ok, o.ok);
      std::swap(lineSkip, o.lineSkip);
      std::swap(outlinePx, o.outlinePx);
      std::swap(lines, o.lines);
      return *this;
    }
    ~LaidOut();
  };
  LaidOut LayOut(const TextKey& k);
  TextBlock* Store(const TextKey& k, LaidOut& laid);
  struct TextJob {  // a hidden text laid out on the text thread
    TextKey key;
    LaidOut laid;
    size_t bytes = 0;  // of its lines' pixels, once laid out
    std::atomic<bool> done{false};
  };
  void LayOutAhead();                             // the text thread
  void QueueText(TextKey k, bool first = false);  // first: ahead of the hidden texts
  void CollectTexts(Clock::time_point until);
  // About how long a texture of this many bytes takes to make and fill (its memory new to
  // the process: 50 µs and some 0.5 GB a second, as measured in battles).
  static Clock::duration FillTime(size_t bytes) {
    return std::chrono::microseconds(50) + std::chrono::nanoseconds(bytes * 2);
  }
  // One that has waited this many frames for the time is taken anyway (always, given no
  // spare time at all).
  bool TakesAnyway(int waited) const {
    return waited >= kPutOffFrames || spare_.frame.count() == 0;
  }
  void StopTexts();
  void ReleaseText(std::unordered_map<std::string, TextBlock>::iterator it);
  _TTF_Font* FontFor(int px, FontStyle style);  // with TextLock() held
  SDL_Texture* Dot(int size);
  const std::string& FileOf(Game& game, const Sprite& sprite);
  void Trim();
  // Lets go of art unused in this frame until `coming` more bytes fit in the budget.
  void MakeRoom(size_t coming);

  SDL_Renderer* renderer_ = nullptr;
  Log& log_;
  FontChoice font_;
  bool fontReported_ = false;
  uint64_t frame_ = 0;
  Stats stats_;
  uint32_t opaqueFormat_ = 0;  // pixel format opaque art is kept in
  Spare spare_;
  Clock::duration usualDraw_{};       // a slow average of the frames' drawing (none drawn yet: 0)
  int putOff_ = 0;                    // frames in a row that put off their spare work
  int artWaits_ = 0, textWaits_ = 0;  // frames in a row a picture, a text waited for the time

  std::unordered_map<std::string, std::string> files_;  // sprite path -> its file
  std::unordered_map<std::string, std::shared_ptr<const std::string>>
      svgBytes_;  // file -> contents
  // Rasters of each (file, kept in shape, mirrored), any number of sizes.
  std::map<ArtKey, std::list<Art>> art_;
  size_t artBytes_ = 0;
  std::vector<std::pair<ArtKey, Art*>> pending_;  // being made
  std::set<std::string> broken_;                  // art files that would not rasterise, logged once
  // What has been queued: the objects at the top of the scene, by id, and the wishes read.
  std::unordered_set<uint64_t> preparedRoots_;
  uint64_t preparedScene_ = ~uint64_t{0};
  size_t wishesRead_ = 0;
  size_t aheadBytes_ = 0;  // of the scene's art made ahead of being shown

  std::unordered_map<std::string, TextBlock> text_;
  std::list<std::string> textOrder_;  // keys of text_, the most recently drawn first
  // Hidden texts on their way: all of them in order (this thread's), the ones not begun
  // (shared with the text thread).
  std::deque<std::shared_ptr<TextJob>> textsComing_;
  mutable std::mutex textJobsMutex_;
  std::condition_variable textWake_;
  std::deque<std::shared_ptr<TextJob>> textJobs_;
  // Bytes laid out on the text thread and not yet collected: past the text budget it waits,
  // so that a scene with hundreds of hidden texts (the map's lists) never holds them all.
  size_t textsHeld_ = 0;
  bool textStop_ = false;
  std::thread textThread_;
  bool ttfStarted_ = false;
  // The layout each text object showed last, by the object's id: what it shows while its
  // new one waits, or scaled while its size changes.
  struct Shown {
    TextKey key;      // of the layout shown
    int askedPx = 0;  // the size last asked for
    int held = 0;     // frames in a row it was asked for at that size
    uint64_t frame = 0;
  };
  std::unordered_map<uint64_t, Shown> lastShown_;
  uint64_t shownScene_ = ~uint64_t{0};
  uint64_t sceneFrame_ = 0;  // the first frame of the scene
  size_t textBytes_ = 0;
  // One font a style, set to each size as a text asks for it: a font opened a size weighs
  // some 300 KiB of FreeType's tables, and a session asks for twenty sizes and more.
  struct OpenFont {
    _TTF_Font* font = nullptr;
    int px = 0;
  };
  std::map<int, OpenFont> fonts_;     // by style
  std::map<int, SDL_Texture*> dots_;  // particle dots by diameter
  // Copies made from art or text (software drawing), counted in the art's budget.
  struct Tint {
    SDL_Texture* texture;
    uint64_t lastFrame;
    size_t bytes = 0;
  };
  size_t bakedBytes_ = 0;
  void Forget(const Tint& copy);  // destroys the copy and takes it off the count
  std::map<std::pair<SDL_Texture*, uint32_t>, Tint> tinted_;  // (base, RGBA) -> copy
  std::map<uint32_t, Tint> panels_;                           // by RGBA
  bool software_ = false;
  SDL_Surface* into_ = nullptr;  // see DrawsInto
  // The screen's pixels in this frame, when software drawing can draw into them itself.
  SDL_Surface* ownScreen_ = nullptr;
  struct OwnDraw {
    soft::Pixels src;
    soft::Quad at;
    soft::Rgba tint;
    bool blend;
    bool overPlain = false;  // laid over `plain`, not over what is there
    soft::Rgba plain;
  };
  bool collecting_ = false;  // the world's pictures go to gathered_
  std::vector<OwnDraw> gathered_;
  std::unordered_map<SDL_Texture*, soft::Pixels> locked_;  // the textures they read
  std::unique_ptr<Bands> bands_;
  Rect viewport_{};
  int clip_[4] = {0, 0, 0, 0};  // the viewport in whole pixels: x, y, w, h
  // Last, so that its workers stop before the jobs they hold go.
  std::unique_ptr<Rasteriser> rasteriser_;
};

}  // namespace mikiri
