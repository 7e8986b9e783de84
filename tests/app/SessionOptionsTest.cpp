// What a session is given at run time: its storage and its asset tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "app/AssetDir.h"
#include "app/Session.h"
#include "data/SaveJson.h"
#include "data/SaveSlots.h"
#include "support/TempDir.h"

namespace mikiri {
namespace {

namespace fs = std::filesystem;

// Saves kept in memory, as a browser's storage would keep them somewhere of its own.
class MemoryStorage : public Storage {
 public:
  std::map<std::string, std::string> files;
  std::string Dir() const override { return "/memory"; }
  bool Exists(const std::string& path) const override { return files.count(path) > 0; }
  ReadResult Read(const std::string& path) const override {
    auto it = files.find(path);
    if (it == files.end()) return {};
    return {ReadResult::Status::Ok, it->second, {}};
  }
  std::string Replace(const std::string& path, const std::string& bytes) override {
    files[path] = bytes;
    return {};
  }
};

TEST(SessionOptions, TheSavesGoToTheStorageGiven) {
  test::TempDir data;
  MemoryStorage memory;
  SessionOptions o{data.str(), 1};
  o.storage = &memory;
  {
    Session session(o);
    EXPECT_EQ(&session.storage(), &memory);
    auto& save = *session.game().FindWithTag("data")->GetComponent<SaveJson>();
    save.SaveDataClass.SaveDataValue[kGoldSlot] = 1234;
    save.Save(save.SaveDataClass);
  }
  EXPECT_TRUE(memory.files.count("/memory/savedata.json"));
  EXPECT_TRUE(memory.files.count("/memory/savedataver1.json"));
  EXPECT_TRUE(fs::is_empty(data.str())) << "nothing written to the data directory";
  // A second session on the same storage reads what the first one kept.
  Session again(o);
  auto& save = *again.game().FindWithTag("data")->GetComponent<SaveJson>();
  EXPECT_EQ(save.SaveDataClass.SaveDataValue[kGoldSlot], 1234);
}

TEST(SessionOptions, TheAssetTreeIsGivenOrFoundBesideTheProgram) {
  test::TempDir data;
  EXPECT_EQ(Session({data.str(), 1, "/some/assets"}).game().resources().assetDir(), "/some/assets");
  EXPECT_EQ(Session({data.str(), 1}).game().resources().assetDir(), FindAssetDir());

  const struct {
    const char* name;
    const char* made;  // under the program's folder "bin"; nullptr: nothing
    const char* found;
  } cases[] = {
      {"unpacked beside the program", "bin/assets", "bin/assets"},
      {"installed", "share/mikiri/assets", "share/mikiri/assets"},
      {"neither: the source tree's", nullptr, nullptr},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir root;
    fs::create_directories(fs::path(root.str()) / "bin");
    if (c.made) fs::create_directories(fs::path(root.str()) / c.made);
    const std::string found = FindAssetDirFrom(root.file("bin"));
    EXPECT_EQ(found, c.found ? root.file(c.found) : std::string(MIKIRI_ASSET_DIR));
  }
  EXPECT_EQ(FindAssetDirFrom(""), MIKIRI_ASSET_DIR);
}

}  // namespace
}  // namespace mikiri
