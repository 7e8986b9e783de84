// The checked-in battles of tests/replays (the tutorial, the Grassland boss, a tower floor),
// recorded with the scripted player, played again: a change to the battle's rules shows as a
// changed digest.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Replay.h"
#include "app/Session.h"
#include "support/TempDir.h"

namespace mikiri {
namespace {

// Plays each replay named in the DIGESTS list to its end and compares the digest of the state it
// ends in with the one listed beside its name. Every replay gets a temporary directory and a
// session of its own, so nothing carries over from one battle to the next.
constexpr const char* kHowToRecordAgain =
    "If the change is meant, record the regression replays again with "
    "`scripts/record-replays build/dev/mikiri` (after building), look at how each ends now "
    "(`mikiri --replay tests/replays/NAME.replay --headless --print-state`) and commit "
    "tests/replays.";

TEST(RegressionReplays, EachBattleEndsInItsRecordedDigest) {
  const std::string dir = MIKIRI_REPLAYS_DIR;
  std::ifstream list(dir + "/DIGESTS");
  ASSERT_TRUE(list) << "no " << dir << "/DIGESTS. " << kHowToRecordAgain;
  std::string name, digest;
  int played = 0;
  while (list >> name >> digest) {
    SCOPED_TRACE(name);
    ++played;
    const std::string file = dir + "/" + name + ".replay";
    const ReplayRead read = ReadReplayFile(file);
    ASSERT_TRUE(read.ok()) << file << ": " << read.error << ". " << kHowToRecordAgain;
    test::TempDir data;
    // The saves from the replay's header go to disk before the session is built on that directory,
    // and the session takes the header's seed.
    ASSERT_EQ(WriteReplaySaves(data.str(), read.replay.header), "");
    Session s({data.str(), read.replay.header.seed});
    s.log().SetSink([](LogLevel, std::string_view) {});
    ASSERT_EQ(BeginReplay(s.game(), read.replay.header), "");
    ReplayPlayer player(s.game(), read.replay);
    player.PlayToEnd();
    EXPECT_EQ(player.missed(), 0) << "recorded presses found no button";
    EXPECT_EQ(ReplayDigest(s.driver(), player.played()), digest)
        << file << " no longer ends as it was recorded: the battle's rules changed how it goes. "
        << kHowToRecordAgain;
  }
  // An empty list, or one cut short, ends the loop without a failure; only this count catches it.
  // It changes whenever a replay is added or removed.
  EXPECT_EQ(played, 3);
}

}  // namespace
}  // namespace mikiri
