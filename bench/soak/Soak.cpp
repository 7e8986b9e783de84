// Memory over many battles in one headless process, played by the scripted player through
// the automation protocol, as a long-running script would. Prints the resident set size at
// checkpoints; it must level off.
//
//   mikiri_soak [battles=3000] [stage=11]
//
// Stage -1 climbs the tower with a seasoned player, one floor a battle of at most five
// minutes, whatever its outcome. The columns: battles so far, clears, falls, resident set (KiB),
// heap in use (KiB), seconds.
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/BattleState.h"
#include "app/Session.h"
#include "data/SaveJson.h"

namespace {

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// The clear panel's "fight again" (a learned boss skill's panel first leads on to it).
bool LeaveForTheSameStage(mikiri::AutomationDriver& driver) {
  for (int tries = 0; tries < 600; ++tries) {
    if (driver.Handle({{"cmd", "tap"}, {"name", "CombatAgainButton"}})["ok"] == true) return true;
    driver.Handle({{"cmd", "tap"}, {"name", "BCPanelButton"}});
    driver.Handle({{"cmd", "steps"}, {"n", 1}});
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const int battles = argc > 1 ? std::atoi(argv[1]) : 3000;
  const int stage = argc > 2 ? std::atoi(argv[2]) : 11;
  const bool tower = stage == -1;
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("mikiri-soak-" + std::to_string(::getpid())))
          .string();
  int status = 0;
  {
    mikiri::Session s({dir, 1});
    s.log().SetSink([](mikiri::LogLevel, std::string_view) {});
    mikiri::AutomationDriver& driver = s.driver();
    // A seasoned player climbs the tower for thousands of floors.
    if (tower) {
      if (auto* data = s.game().FindWithTag("data"))
        if (auto* save = data->GetComponent<mikiri::SaveJson>())
          save->SaveDataClass.SaveDataValue[mikiri::kExpSlot] = 2'000'000'000;
    }
    const std::string why = mikiri::StartBattle(s.game(), stage, 1, tower ? 1 : 0);
    if (!why.empty()) {
      std::fprintf(stderr, "mikiri_soak: %s\n", why.c_str());
      return 2;
    }
    const auto t0 = std::chrono::steady_clock::now();
    int clears = 0, falls = 0;
    std::printf("battles  clears  falls  rss_kib  heap_kib  seconds\n");
    for (int b = 1; b <= battles; ++b) {
      const auto outcome = driver.Handle({{"cmd", "autoplay"}, {"seconds", tower ? 300 : 1800}});
      const std::string how = outcome.value("outcome", "");
      clears += how == "clear";
      falls += how == "gameover";
      if (tower) {
        // Floor after floor, whatever became of the last one.
        mikiri::StartBattle(s.game(), -1, 1, b + 1);
      } else if (!LeaveForTheSameStage(driver)) {
        std::fprintf(stderr, "mikiri_soak: battle %d ended %s with no way out\n", b, how.c_str());
        status = 1;
        break;
      }
      driver.Handle({{"cmd", "steps"}, {"n", 2}});
      if (b == 1 || b % 250 == 0 || b == battles) {
        const double secs =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%7d  %6d  %5d  %7ld  %8zu  %7.1f\n", b, clears, falls, ResidentKiB(),
                    mallinfo2().uordblks / 1024, secs);
        std::fflush(stdout);
      }
    }
  }
  std::filesystem::remove_all(dir);
  return status;
}
