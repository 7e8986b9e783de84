/*
 * Walks the source tree beside the asset folder and checks each quoted include in its .h and .cpp
 * files against a table of permitted folders. The table is built once, on first use; the test
 * looks up a file's own folder in it, then tests every included folder for membership. Folder
 * names match exactly, so "platform" does not grant "platform/sdl".
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace mikiri {
namespace {

namespace fs = std::filesystem;

// Which folders of src/ each folder may include, as docs/architecture.md ("Folders") says.
// A new folder gets its line there and here when it is made.
const std::map<std::string, std::set<std::string>>& FolderRules() {
  static const std::set<std::string> kBelowTheFight = {"data", "title", "ads", "platform"};
  static const std::map<std::string, std::set<std::string>> rules = [] {
    std::map<std::string, std::set<std::string>> r;
    r["platform"] = {"platform"};
    r["platform/sdl"] = {"platform", "platform/sdl"};
    r["data"] = {"data", "platform"};
    r["title"] = {"title", "ads", "data", "platform"};
    r["ads"] = {"ads", "data", "platform"};
    for (const char* side : {"battle", "player", "enemy"}) {
      r[side] = kBelowTheFight;
      r[side].insert({"battle", "player", "enemy"});
    }
    r["map"] = kBelowTheFight;
    r["map"].insert("map");
    r["scenes"] = kBelowTheFight;
    r["scenes"].insert({"battle", "player", "enemy", "map", "scenes"});
    // Copies the set as it stands here, so the scenes entry must be complete first; platform/web
    // builds on app likewise.
    r["app"] = r["scenes"];
    r["app"].insert({"app", "platform/sdl"});
    r["platform/web"] = r["app"];
    r["platform/web"].insert("platform/web");
    return r;
  }();
  return rules;
}

TEST(FolderRules, EveryIncludeCrossesOnlyAnAllowedFolderLine) {
  const fs::path src = fs::path(MIKIRI_ASSET_DIR).parent_path() / "src";
  ASSERT_TRUE(fs::is_directory(src)) << src;
  // The greedy group runs to the last slash: "platform/sdl/A.h" yields "platform/sdl". Quoted
  // includes without a folder, and angle-bracket ones, do not match and are skipped.
  const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\/[^/"]+")");
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const fs::path& path = entry.path();
    if (path.extension() != ".h" && path.extension() != ".cpp") continue;
    // A file directly in src gets the folder ".", which has no rule and so fails.
    const std::string folder = fs::relative(path.parent_path(), src).generic_string();
    const std::string file = fs::relative(path, src).generic_string();
    const auto rule = FolderRules().find(folder);
    if (rule == FolderRules().end()) {
      ADD_FAILURE() << file << ": the folder " << folder << " has no rule";
      continue;
    }
    ++files;
    std::ifstream in(path);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      EXPECT_TRUE(rule->second.count(m[1].str()))
          << file << ":" << n << ": " << folder << " may not include " << m[1].str();
    }
  }
  // Without this, a tree with no matching files would pass.
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace mikiri
