// The autopilot plays while the program is killed with SIGKILL (every fifth time SIGTERM) at
// random moments. After each kill the store opens clean and holds the last balance the program
// had stored (or the one it was storing at the kill), and the next launch starts from it (its
// lock went with the killed one). PT_KILLS sets how many kills (scripts/kill_test.sh runs 50).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace pt {
namespace {

namespace fs = std::filesystem;

// "ok" from PRAGMA integrity_check and the stored "Money" (-1 if absent), read as any client.
bool ReadStore(const fs::path& db, std::string& check, long long& money) {
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return false;
  auto one = [&](const char* sql, std::string& out) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
  };
  std::string m = "-1";
  one("PRAGMA integrity_check", check);
  one("SELECT value FROM progress WHERE key = 'Money'", m);
  money = std::stoll(m);
  sqlite3_close(h);
  return true;
}

struct Trace {
  std::vector<long long> stored;  // committed Money values of this launch, in order
  long long inFlight = -1;        // a Money set begun after the last committed one
};

Trace ReadTrace(const fs::path& p) {
  Trace t;
  std::ifstream in(p);
  std::string what, key;
  long long value;
  while (in >> what >> key >> value) {
    if (key != "Money") continue;
    if (what == "stored") {
      t.stored.push_back(value);
      t.inFlight = -1;
    } else {
      t.inFlight = value;
    }
  }
  return t;
}

TEST(Kill, TheStoreKeepsTheLastAcknowledgedBalanceThroughSigkills) {
  int kills = std::getenv("PT_KILLS") ? std::atoi(std::getenv("PT_KILLS")) : 3;
  fs::path dir = fs::temp_directory_path() / ("pt-kill-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path db = dir / "store.db";
  std::mt19937 random(std::random_device{}());
  // Past the load of the first map, then anywhere within a few seconds of play.
  std::uniform_int_distribution<int> when(1000, 4000);
  int lost = 0, corrupt = 0, earned = 0, terms = 0;
  long long previous = -1;
  for (int k = 0; k < kills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k + 1));
    fs::path trace = dir / ("trace-" + std::to_string(k) + ".txt");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The program's own lines go to its log, not into the test's output.
      int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
      std::string seed = std::to_string(k + 1);
      execl(PT_BINARY_DIR "/patrol-town", "patrol-town", "--headless", "--autopilot", "--scene",
            "1", "--seed", seed.c_str(), "--store", db.c_str(), "--store-trace", trace.c_str(),
            "--log", (dir / "log.txt").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(when(random)));
    // Every fifth ending is a SIGTERM, which the program leaves to its default action.
    int signal = k % 5 == 4 ? SIGTERM : SIGKILL;
    terms += signal == SIGTERM;
    kill(child, signal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the program ended before the kill";

    Trace t = ReadTrace(trace);
    // The next launch started from what the last one left.
    if (previous >= 0 && !t.stored.empty()) {
      EXPECT_EQ(t.stored.front(), previous);
    }
    std::string check;
    long long money = -1;
    ASSERT_TRUE(ReadStore(db, check, money));
    corrupt += check != "ok";
    long long acknowledged = t.stored.empty() ? previous : t.stored.back();
    bool kept = money == acknowledged || (t.inFlight >= 0 && money == t.inFlight);
    lost += !kept;
    EXPECT_TRUE(kept) << "stored " << money << ", acknowledged " << acknowledged;
    earned += t.stored.size() > 1;
    previous = money;
  }
  std::printf("%d kills (%d of them SIGTERM): %d lost, %d corrupt, %d with money earned\n", kills,
              terms, lost, corrupt, earned);
  EXPECT_EQ(corrupt, 0);
  EXPECT_EQ(fs::exists(db.string() + ".broken-1"), false);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pt
