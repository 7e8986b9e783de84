// The data directory's files: what counts as missing, what cannot be read, how a write
// replaces a file, and the lock that keeps a second game out.
#include "platform/Storage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "support/TempDir.h"

namespace mikiri {
namespace {

namespace fs = std::filesystem;

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// bytes can be read back by the next line.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

using test::ReadFile;

TEST(FileStorageRead, OnlyAnAbsentFileIsMissing) {
  using Status = ReadResult::Status;
  struct Case {
    const char* what;
    // Sets the scene at the path before the read; it also gets the directory, for cases that need
    // a second file or link beside it.
    std::function<void(const std::string& dir, const std::string& path)> make;
    Status expected;
    // Relative to the temporary directory. One case overrides it to reach through a plain file as
    // if that were a directory.
    const char* file = "savedata.json";
  };
  const Case cases[] = {
      {"no file", [](const std::string&, const std::string&) {}, Status::Missing},
      {"a file", [](const std::string&, const std::string& p) { WriteFile(p, "abc"); }, Status::Ok},
      {"a link to a file",
       [](const std::string& d, const std::string& p) {
         WriteFile(d + "/real", "abc");
         fs::create_symlink(d + "/real", p);
       },
       Status::Ok},
      {"a link to a missing file",
       [](const std::string& d, const std::string& p) { fs::create_symlink(d + "/gone", p); },
       Status::Error},
      {"a loop of links",
       [](const std::string& d, const std::string& p) {
         // Each link points at the other, so resolving the path never reaches a file and the
         // system gives up with an error.
         fs::create_symlink(d + "/b", p);
         fs::create_symlink(p, d + "/b");
       },
       Status::Error},
      {"a file where a directory should be",
       [](const std::string& d, const std::string&) { WriteFile(d + "/sub", "x"); }, Status::Error,
       "sub/savedata.json"},
      {"a directory", [](const std::string&, const std::string& p) { fs::create_directory(p); },
       Status::Error},
      {"a named pipe",  // would block the start for ever if opened for a plain read
       [](const std::string&, const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       Status::Error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const std::string path = dir.file(c.file);
    c.make(dir.str(), path);
    const ReadResult r = ReadRegularFile(path, 100);
    EXPECT_EQ(r.status, c.expected) << r.error;
    // Bytes come back only with Ok, and an error text only with Error: a missing file is an
    // ordinary answer and carries no text.
    EXPECT_EQ(r.bytes, c.expected == Status::Ok ? "abc" : "");
    EXPECT_EQ(r.error.empty(), c.expected != Status::Error) << r.error;
    // Whatever cannot be read still exists. A broken link or a pipe in the file's place must not
    // look like a file that was never written.
    EXPECT_EQ(FileStorage(dir.str()).Exists(path), c.expected != Status::Missing);
  }
}

TEST(FileStorageRead, AFileBeyondTheBoundIsNotRead) {
  test::TempDir dir;
  const std::string path = dir.file("big");
  WriteFile(path, std::string(100, 'x'));
  // The bound is inclusive: 100 bytes pass with a bound of 100, and 101 do not.
  EXPECT_EQ(ReadRegularFile(path, 100).status, ReadResult::Status::Ok);
  WriteFile(path, std::string(101, 'x'));
  const ReadResult over = ReadRegularFile(path, 100);
  EXPECT_EQ(over.status, ReadResult::Status::Error);
  // The message gives the file's real size and not just the bound.
  EXPECT_NE(over.error.find("101 bytes"), std::string::npos) << over.error;
  EXPECT_TRUE(over.bytes.empty());

  // A sparse gigabyte is turned away by its size, before any of it is read.
  ASSERT_EQ(::truncate(path.c_str(), off_t{1} << 30), 0);
  FileStorage storage(dir.str());
  // This call takes no bound, so the storage applies one of its own, which must be below a
  // gigabyte.
  const ReadResult huge = storage.Read(path);
  EXPECT_EQ(huge.status, ReadResult::Status::Error);
  EXPECT_NE(huge.error.find("1073741824 bytes"), std::string::npos) << huge.error;
}

TEST(FileStorageReplace, APlantedLinkIsReplacedNotFollowed) {
  struct Case {
    const char* what;
    bool dangling;
  };
  for (Case c : {Case{"a link to another file", false}, Case{"a link to nowhere", true}}) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    FileStorage storage(dir.str());
    const std::string path = dir.file("savedata.json");
    const std::string victim = dir.file("victim");
    WriteFile(path, "old");
    if (!c.dangling) WriteFile(victim, "keep me");
    // The link sits at the name Replace uses for its temporary file. Writing through it would
    // overwrite the victim or, where the link dangles, create it.
    fs::create_symlink(victim, path + ".tmp");

    // An empty string means success; otherwise it holds the reason.
    ASSERT_EQ(storage.Replace(path, "new"), "");
    EXPECT_EQ(ReadFile(path), "new");
    EXPECT_FALSE(fs::is_symlink(path));
    // symlink_status looks at the link itself. A plain exists would follow a dangling link and
    // report nothing there even if the link had been left behind.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".tmp")));
    if (c.dangling)
      EXPECT_FALSE(fs::exists(victim));
    else
      EXPECT_EQ(ReadFile(victim), "keep me");
  }
}

TEST(FileStorageReplace, ALeftOverTemporaryFileIsStartedAfresh) {
  test::TempDir dir;
  FileStorage storage(dir.str());
  const std::string path = dir.file("savedata.json");
  // Longer than the new contents on purpose: writing over it without truncating would leave 997
  // old bytes after "new".
  WriteFile(path + ".tmp", std::string(1000, 'x'));  // a crash left it half written
  ASSERT_EQ(storage.Replace(path, "new"), "");
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST(DirLockTest, OneHolderPerDirectory) {
  test::TempDir dir;
  const std::string data = dir.file("data");  // made by the lock
  {
    // The inner block sets the lock's lifetime, as its destructor gives the directory up at the
    // closing brace.
    DirLock first(data);
    ASSERT_EQ(first.state(), DirLock::State::Held) << first.error();
    EXPECT_TRUE(fs::is_regular_file(data + "/" + DirLock::kFileName));
    // Refused even within one process, so the lock does not merely tell processes apart.
    DirLock second(data);
    EXPECT_EQ(second.state(), DirLock::State::Busy);
    // A lock on one directory says nothing about another, so this one is held alongside the first.
    DirLock elsewhere(dir.file("other"));
    EXPECT_EQ(elsewhere.state(), DirLock::State::Held);
  }
  DirLock again(data);  // the first holder has gone
  EXPECT_EQ(again.state(), DirLock::State::Held);
}

}  // namespace
}  // namespace mikiri
