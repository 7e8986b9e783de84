#include "platform/sdl/MediaLibs.h"

#include <SDL.h>

#include <array>
#include <atomic>
#include <mutex>
#include <type_traits>

namespace mikiri {

namespace {

// One library: its table, and why it is not open (empty when it is). Never destroyed, so that
// whatever is torn down last at exit may still call it.
template <class Table>
struct Opened {
  std::mutex mutex;
  std::atomic<bool> tried = false;
  Table table;
  std::string error;
};

Opened<TtfFunctions>& TtfState() {
  static auto* s = new Opened<TtfFunctions>;
  return *s;
}
Opened<ImgFunctions>& ImgState() {
  static auto* s = new Opened<ImgFunctions>;
  return *s;
}

#if !MIKIRI_MEDIA_LINKED
// What the messages call the library, its version built against, and the package that has
// it (Debian's, as the game's set-up installs).
struct About {
  const char* name;
  SDL_version built;
  const char* package;
};

About AboutOf(MediaLib lib) {
  if (lib == MediaLib::Text)
    return {"SDL_ttf",
            {SDL_TTF_MAJOR_VERSION, SDL_TTF_MINOR_VERSION, SDL_TTF_PATCHLEVEL},
            "libsdl2-ttf-2.0-0"};
  return {"SDL_image",
          {SDL_IMAGE_MAJOR_VERSION, SDL_IMAGE_MINOR_VERSION, SDL_IMAGE_PATCHLEVEL},
          "libsdl2-image-2.0-0"};
}

// The failing stand-ins, used when the library is not open. Each sets SDL's error to why.
// Only called after the library's state is settled, and its error never changes while they
// may run (ReopenMediaLib's contract).
template <MediaLib lib>
void NotOpen();
template <>
void NotOpen<MediaLib::Text>() {
  SDL_SetError("%s", TtfState().error.c_str());
}
template <>
void NotOpen<MediaLib::Image>() {
  SDL_SetError("%s", ImgState().error.c_str());
}

TtfFunctions MissingTtf() {
  constexpr MediaLib kLib = MediaLib::Text;
  TtfFunctions t;
  t.Init = [] {
    NotOpen<kLib>();
    return -1;
  };
  t.WasInit = [] { return 0; };
  t.Quit = [] {};
  t.OpenFontIndex = [](const char*, int, long) -> TTF_Font* {
    NotOpen<kLib>();
    return nullptr;
  };
  t.CloseFont = [](TTF_Font*) {};
  t.SetFontStyle = [](TTF_Font*, int) {};
  t.SetFontSize = [](TTF_Font*, int) { return -1; };
  t.SetFontHinting = [](TTF_Font*, int) {};
  t.FontLineSkip = [](const TTF_Font*) { return 0; };
  t.FontFaceFamilyName = [](const TTF_Font*) -> const char* { return nullptr; };
  t.GlyphIsProvided32 = [](TTF_Font*, Uint32) { return 0; };
  t.MeasureUTF8 = [](TTF_Font*, const char*, int, int*, int*) {
    NotOpen<kLib>();
    return -1;
  };
  t.RenderUTF8_Blended = [](TTF_Font*, const char*, SDL_Color) -> SDL_Surface* {
    NotOpen<kLib>();
    return nullptr;
  };
  return t;
}

ImgFunctions MissingImg() {
  constexpr MediaLib kLib = MediaLib::Image;
  ImgFunctions t;
  t.Load = [](const char*) -> SDL_Surface* {
    NotOpen<kLib>();
    return nullptr;
  };
  t.LoadSizedSVG_RW = [](SDL_RWops*, int, int) -> SDL_Surface* {
    NotOpen<kLib>();
    return nullptr;
  };
  t.SavePNG = [](SDL_Surface*, const char*) {
    NotOpen<kLib>();
    return -1;
  };
  return t;
}

// Looks the table's functions up in an opened library; remembers the first one missing.
class Resolver {
 public:
  explicit Resolver(void* handle) : handle_(handle) {}
  template <class F>
  void operator()(F& slot, const char* symbol) {
    if (!missing_.empty()) return;
    void* found = SDL_LoadFunction(handle_, symbol);
    if (found)
      slot = reinterpret_cast<F>(found);
    else
      missing_ = symbol;
  }
  const std::string& missing() const { return missing_; }

 private:
  void* handle_;
  std::string missing_;
};

// The table from the first of `names` that opens and has every function, or the stand-ins
// and why not (the first name's failure).
template <class Table, class Resolve>
void Open(MediaLib lib, Opened<Table>& state, const std::vector<std::string>& names,
          Table (*missing)(), const Resolve& resolve) {
  const About about = AboutOf(lib);
  std::string firstError;
  for (const std::string& name : names) {
    void* handle = SDL_LoadObject(name.c_str());
    if (!handle) {
      // The system's reason names the file already: SDL's own prefix would say it twice.
      std::string why = SDL_GetError();
      const std::string prefix = "Failed loading " + name + ": ";
      if (why.rfind(prefix, 0) == 0) why.erase(0, prefix.size());
      if (firstError.empty())
        firstError = std::string(about.name) +
                     " cannot be loaded: " + (why.empty() ? name + " does not open" : why) +
                     " (Debian package " + about.package + ")";
      continue;
    }
    Table table;
    Resolver resolver(handle);
    resolve(table, resolver);
    if (resolver.missing().empty()) {
      state.table = table;
      state.error.clear();
      return;
    }
    // An object opened stays open: unloading what another part of the process may also have
    // opened is not safe, and it costs nothing more.
    if (firstError.empty())
      firstError = std::string(about.name) + " cannot be used: " + name + " has no " +
                   resolver.missing() + " (the game is built against " + about.name + " " +
                   std::to_string(about.built.major) + "." + std::to_string(about.built.minor) +
                   "." + std::to_string(about.built.patch) + ")";
  }
  state.error = firstError.empty()
                    ? std::string(about.name) + " cannot be loaded: no library name to try"
                    : firstError;
  state.table = missing();
}
#endif

#define MIKIRI_MEDIA_RESOLVE(member, symbol) r(t.member, #symbol);
#define MIKIRI_MEDIA_BIND(member, symbol) t.member = &::symbol;

template <class Table>
void Load(MediaLib lib, Opened<Table>& state, const std::vector<std::string>& names) {
#if MIKIRI_MEDIA_LINKED
  (void)lib;
  (void)names;
  Table& t = state.table;
  if constexpr (std::is_same_v<Table, TtfFunctions>) {
    MIKIRI_TTF_FUNCTIONS(MIKIRI_MEDIA_BIND)
  } else {
    MIKIRI_IMG_FUNCTIONS(MIKIRI_MEDIA_BIND)
  }
  state.error.clear();
#else
  if constexpr (std::is_same_v<Table, TtfFunctions>) {
    Open(lib, state, names, MissingTtf,
         [](TtfFunctions& t, Resolver& r) { MIKIRI_TTF_FUNCTIONS(MIKIRI_MEDIA_RESOLVE) });
  } else {
    Open(lib, state, names, MissingImg,
         [](ImgFunctions& t, Resolver& r) { MIKIRI_IMG_FUNCTIONS(MIKIRI_MEDIA_RESOLVE) });
  }
#endif
  state.tried.store(true, std::memory_order_release);
}

#undef MIKIRI_MEDIA_RESOLVE
#undef MIKIRI_MEDIA_BIND

// Called for every use of a library: once it is settled, without taking the lock.
template <class Table>
const Table& Get(MediaLib lib, Opened<Table>& state) {
  if (!state.tried.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.tried.load(std::memory_order_relaxed)) Load(lib, state, MediaLibNames(lib));
  }
  return state.table;
}

// Runs `f` on the state of `lib`, whatever its table.
template <class F>
decltype(auto) WithState(MediaLib lib, const F& f) {
  if (lib == MediaLib::Text) return f(TtfState());
  return f(ImgState());
}

}  // namespace

const TtfFunctions& Ttf() {
  return Get(MediaLib::Text, TtfState());
}
const ImgFunctions& Img() {
  return Get(MediaLib::Image, ImgState());
}

std::string MediaLibError(MediaLib lib) {
  return WithState(lib, [lib](auto& state) {
    Get(lib, state);
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.error;
  });
}

bool MediaLibOpen(MediaLib lib) {
  return MediaLibError(lib).empty();
}

bool MediaLibTried(MediaLib lib) {
  return WithState(lib, [](auto& state) { return state.tried.load(std::memory_order_acquire); });
}

const std::vector<std::string>& MediaLibNames(MediaLib lib) {
  // The name the library is installed under (its soname), then the development link.
#if defined(_WIN32)
  static const std::array<std::vector<std::string>, 2> names = {
      std::vector<std::string>{"SDL2_ttf.dll"}, {"SDL2_image.dll"}};
#elif defined(__APPLE__)
  static const std::array<std::vector<std::string>, 2> names = {
      std::vector<std::string>{"libSDL2_ttf-2.0.0.dylib", "libSDL2_ttf.dylib"},
      {"libSDL2_image-2.0.0.dylib", "libSDL2_image.dylib"}};
#else
  static const std::array<std::vector<std::string>, 2> names = {
      std::vector<std::string>{"libSDL2_ttf-2.0.so.0", "libSDL2_ttf.so"},
      {"libSDL2_image-2.0.so.0", "libSDL2_image.so"}};
#endif
  return names[static_cast<size_t>(lib)];
}

void ReopenMediaLib(MediaLib lib, const std::vector<std::string>& names) {
  WithState(lib, [&](auto& state) {
    std::lock_guard<std::mutex> lock(state.mutex);
    Load(lib, state, names);
  });
}

}  // namespace mikiri
