// Two minutes of autopilot on a store in a small file system that is full from the first
// purchase on: every area is bought once, the progress the game holds is written once space
// comes back at exit, and when it never comes back the run says how much is lost and fails.
// The file system is a tmpfs mounted for the test; where mounting is not allowed it skips.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/support/Files.h"

namespace pt {
namespace {

namespace fs = std::filesystem;

using test::ReadFile;

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::map<std::string, long long> StoredRows(const fs::path& db) {
  std::map<std::string, long long> rows;
  sqlite3* h = nullptr;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(h, "SELECT key, value FROM progress", -1, &s, nullptr) == SQLITE_OK) {
    while (sqlite3_step(s) == SQLITE_ROW)
      rows[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = sqlite3_column_int64(s, 1);
  }
  sqlite3_finalize(s);
  sqlite3_close(h);
  return rows;
}

class FullDisk : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pt-full-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    disk = dir / "disk";
    fs::create_directories(disk);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0) {
      GTEST_SKIP() << "no small file system to fill: mounting a tmpfs is not allowed here ("
                   << std::strerror(errno) << ")";
    }
    mounted = true;
    db = disk / "progress.db";
  }
  void TearDown() override {
    if (mounted) umount2(disk.c_str(), MNT_DETACH);
    fs::remove_all(dir);
  }

  // A store with money to spend, then the file system filled to leave room for opening it
  // (its log and index) and no more.
  void SeedAndFill() {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h,
                           "CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL) "
                           "WITHOUT ROWID; PRAGMA journal_mode=WAL; "
                           "INSERT INTO progress VALUES('Money', 100000)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(h);
    struct statvfs space {};
    ASSERT_EQ(statvfs(disk.c_str(), &space), 0);
    long long room = (long long)space.f_bavail * (long long)space.f_frsize - kLeft;
    ASSERT_GT(room, 0);
    std::ofstream(filler(), std::ios::binary) << std::string(size_t(room), '\0');
    ASSERT_EQ(fs::file_size(filler()), size_t(room));
  }
  fs::path filler() const { return disk / "filler"; }

  // Starts the program on the store for seconds of autopilot.
  pid_t Launch(int seconds) {
    pid_t child = fork();
    if (child == 0) {
      int err = open((dir / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(err, STDERR_FILENO);
      std::string s = std::to_string(seconds);
      execl(PT_BINARY_DIR "/patrol-town", "patrol-town", "--headless", "--autopilot", "--scene",
            "1", "--seconds", s.c_str(), "--store", db.c_str(), "--analytics",
            (dir / "analytics.jsonl").c_str(), "--store-trace", (dir / "trace.txt").c_str(),
            "--log", (dir / "log.txt").c_str(), "--dump-state", (dir / "dump.json").c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    return child;
  }
  // Waits for the program's exit wait to begin (true), or for it to end first (false).
  bool WaitForTheExitWait(pid_t child) {
    for (int i = 0; i < 3000; ++i) {
      if (ReadFile(dir / "log.txt").find("waiting up to") != std::string::npos) return true;
      if (waitpid(child, nullptr, WNOHANG) == child) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  static int ExitCode(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  static constexpr long long kLeft = 40 << 10;
  fs::path dir, disk, db;
  bool mounted = false;
};

TEST_F(FullDisk, EveryAreaIsBoughtOnceAndTheFileTakesTheGamesValuesWhenSpaceReturns) {
  SeedAndFill();
  pid_t child = Launch(120);
  bool waited = WaitForTheExitWait(child);
  // Space comes back while the game waits to save what it holds.
  fs::remove(filler());
  ASSERT_TRUE(waited) << ReadFile(dir / "err.txt");
  ASSERT_EQ(ExitCode(child), 0) << ReadFile(dir / "err.txt");

  // What the game set last, key by key, as it told the trace before each write.
  std::map<std::string, long long> last;
  std::ifstream trace(dir / "trace.txt");
  std::string what, key;
  long long value;
  while (trace >> what >> key >> value)
    if (what == "set") last[key] = value;
  EXPECT_EQ(StoredRows(db), last);
  // The balance the run ended on is the one in the file.
  nlohmann::json dump = nlohmann::json::parse(ReadFile(dir / "dump.json"));
  long long money = -1;
  for (const auto& o : dump["objects"])
    for (const auto& c : o["components"])
      if (c["type"] == "MoneyManager") money = c["money"];
  EXPECT_EQ(last["Money"], money);

  // Every area (and level) bought once: as many purchases of a key as the level it ends on.
  std::string log = ReadFile(dir / "log.txt");
  int areas = 0;
  for (const auto& [k, v] : last) {
    if (k == "Money" || k == "ZoomState" || k == "Sessions") continue;  // not bought
    SCOPED_TRACE(k);
    EXPECT_EQ(Count(log, "bought " + k + " for"), v);
    areas += v == 1;
  }
  EXPECT_GE(areas, 5) << "the autopilot buys the first map's areas within two minutes";
  // One line when saving fails, one for the wait at exit, one when it recovers.
  std::string err = ReadFile(dir / "err.txt");
  EXPECT_EQ(Count(err, "cannot save progress to"), 1) << err;
  EXPECT_EQ(Count(err, "waiting up to"), 1) << err;
  EXPECT_EQ(Count(err, "takes progress again"), 1) << err;
  EXPECT_EQ(Count(err, "error:"), 0) << err;
}

TEST_F(FullDisk, SpaceThatNeverReturnsIsCountedAndFailsTheRun) {
  SeedAndFill();
  pid_t child = Launch(30);
  EXPECT_EQ(ExitCode(child), 1);
  std::string err = ReadFile(dir / "err.txt");
  EXPECT_EQ(Count(err, "progress values could not be saved to " + db.string()), 1) << err;
  EXPECT_EQ(StoredRows(db), (std::map<std::string, long long>{{"Money", 100000}}));
}

}  // namespace
}  // namespace pt
