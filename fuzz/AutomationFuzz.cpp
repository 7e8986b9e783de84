// libFuzzer target for the automation protocol's line handler, on a game in a battle: every
// line, whatever its bytes, must come back as one JSON object that says whether it worked
// (and why not), of bounded size, and the game must go on. An input is split at newlines
// into several commands, so that sequences (press, then release) are tried too.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/Automation.h"
#include "app/BattleState.h"
#include "app/Session.h"

namespace {

// One game for the whole run: booting one per input would spend the time on start-up and
// disk writes instead of on the handler. Its saves live in a directory of its own.
struct FuzzGame {
  std::string dir =
      (std::filesystem::temp_directory_path() / ("mikiri-fuzz-" + std::to_string(::getpid())))
          .string();
  std::unique_ptr<mikiri::Session> session;

  FuzzGame() {
    session = std::make_unique<mikiri::Session>(mikiri::SessionOptions{dir, 1});
    session->log().SetSink([](mikiri::LogLevel, std::string_view) {});
    // A second of play per command keeps every input quick.
    session->driver().maxSteps = 60;
    if (!mikiri::StartBattle(session->game(), 11, 1, 0).empty()) std::abort();
  }
  ~FuzzGame() {
    session.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

FuzzGame* game = nullptr;

void Check(const std::string& answer) {
  // Long commands are never echoed whole; "state" and "find" are the long answers.
  if (answer.size() > 64 * 1024) std::abort();
  const auto a = mikiri::AutomationDriver::Json::parse(answer, nullptr, false);
  if (a.is_discarded() || !a.is_object()) std::abort();
  const auto ok = a.find("ok");
  if (ok == a.end() || !ok->is_boolean()) std::abort();
  if (!ok->get<bool>()) {
    const auto error = a.find("error");
    if (error == a.end() || !error->is_string() || error->get<std::string>().empty()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static FuzzGame g;
  game = &g;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  mikiri::AutomationDriver& driver = game->session->driver();
  for (int lines = 0; lines < 8; ++lines) {
    const size_t end = input.find('\n');
    Check(driver.HandleLine(input.substr(0, end)));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  // A scene switch asked for by a tap happens here, as the next step would do it.
  game->session->game().Step();
  return 0;
}
