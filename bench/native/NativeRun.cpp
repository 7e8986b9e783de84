// The game in its native window for the start-up, memory and frame-time figures
// (bench/native.sh), until the program's own command line runs battles natively.
// Usage: mikiri_native_run [--software] [--frames N] [--timing] [--mute] [--vsync] [--stress]
//                          [--screenshot FILE --after SECONDS]
// --stress plays a synthetic battle-like scene instead of the title (StressScene.h).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Session.h"
#include "native/StressScene.h"
#include "platform/sdl/NativeApp.h"

int main(int argc, char** argv) {
  mikiri::NativeOptions options;
  options.vsync = false;
  bool stress = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--software") options.softwareRenderer = true;
    if (a == "--timing") options.reportTiming = true;
    if (a == "--mute") options.mute = true;
    if (a == "--vsync") options.vsync = true;
    if (a == "--stress") stress = true;
    if (a == "--frames" && i + 1 < argc) options.exitAfterFrames = std::atoi(argv[++i]);
    if (a == "--screenshot" && i + 1 < argc) options.screenshotFile = argv[++i];
    if (a == "--after" && i + 1 < argc) options.screenshotAfter = std::atof(argv[++i]);
  }
  namespace fs = std::filesystem;
  const fs::path scratch =
      fs::temp_directory_path() / ("mikiri-native-run-" + std::to_string(::getpid()));
  fs::create_directories(scratch / "data");
  int code = 0;
  {
    mikiri::SessionOptions so{(scratch / "data").string(), 1, MIKIRI_ASSET_DIR};
    if (stress) {
      mikiri::WriteStressArt(scratch / "assets");
      so.assetDir = (scratch / "assets").string();
    }
    mikiri::Session session(so);
    if (stress) {
      session.game().RegisterScene("Stress", &mikiri::BuildStressScene);
      session.game().LoadSceneNow("Stress");
    }
    code = mikiri::RunNative(session.game(), options);
  }
  std::error_code ec;
  fs::remove_all(scratch, ec);
  return code;
}
