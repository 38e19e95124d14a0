/*
 * Tests the SQLite-backed progress store: what it keeps, and what it does with damaged, locked,
 * read-only or full storage and with killed processes. StoreFile gives each test a folder of its
 * own, and Sql looks at the file as an independent client, often after an inner scope has closed
 * the store. Two helpers create the harder conditions: a VFS that counts, fails or holds disk
 * operations through global flags, and OtherProgram, a forked process that holds a lock. Tests
 * that set those flags must clear them again, because they are shared.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/SqliteProgressStore.h"
#include "tests/support/Sigkill.h"

namespace pt {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  // A file that cannot be opened reads as an empty string, not as an error.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  // Replaces whatever the file held; the stream is closed before the function returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Another SQLite client: runs sql on the file and returns every row as "a|b".
std::vector<std::string> Sql(const fs::path& path, const std::string& sql) {
  // Uses its own connection through the default VFS, so it sees only what has reached the file,
  // never what a store still holds back. A failing statement marks the test as failed, but the
  // rows collected so far are still returned.
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  std::vector<std::string> rows;
  auto collect = [](void* out, int n, char** values, char**) {
    std::string row;
    for (int i = 0; i < n; ++i) row += (i ? "|" : "") + std::string(values[i] ? values[i] : "NULL");
    static_cast<std::vector<std::string>*>(out)->push_back(row);
    // Any other value would make sqlite3_exec stop and report an abort.
    return 0;
  };
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), collect, &rows, &error), SQLITE_OK)
      << (error ? error : "") << " in " << sql;
  // SQLite allocates the message, so its own free must release it; a null pointer is allowed.
  sqlite3_free(error);
  sqlite3_close(db);
  return rows;
}

class StoreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer to a literal, because mkdtemp writes the final name over the X
    // characters.
    char pattern[] = "/tmp/pt-store-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    // Only a name so far: the file appears when a store or Sql first makes it. Its companions
    // (-wal, .held, .broken-1) sit beside it and go with the folder in TearDown.
    path = dir / "progress.db";
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
  fs::path path;
};

TEST_F(StoreFile, RoundTripDefaultsAndDelete) {
  for (std::string where : {std::string(":memory:"), path.string()}) {
    SCOPED_TRACE(where);
    LogCapture log;
    SqliteProgressStore store(where);
    EXPECT_TRUE(store.Persistent());
    EXPECT_EQ(store.GetInt("Money"), 0);
    EXPECT_EQ(store.GetInt("Money", 7), 7);
    // The default of 7 returned just above was not stored.
    EXPECT_FALSE(store.HasKey("Money"));

    store.SetInt("Money", 120);
    store.SetInt("Money", 95);  // an overwrite, not a second row
    store.SetInt("Speed", -3);
    store.SetInt("Low", INT_MIN);
    store.SetInt("High", INT_MAX);
    EXPECT_EQ(store.GetInt("Money", 7), 95);
    EXPECT_EQ(store.GetInt("Speed"), -3);
    EXPECT_EQ(store.GetInt("Low"), INT_MIN);
    EXPECT_EQ(store.GetInt("High"), INT_MAX);
    EXPECT_TRUE(store.HasKey("Money"));

    store.DeleteKey("Money");
    // Deleting a key that was never set does nothing and, by the count below, logs no error.
    store.DeleteKey("Never set");
    EXPECT_FALSE(store.HasKey("Money"));
    EXPECT_EQ(store.GetInt("Money", 7), 7);
    EXPECT_EQ(store.GetInt("Speed"), -3);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
  }
}

TEST_F(StoreFile, ReopenedAndReadableByAnySqliteClient) {
  {
    SqliteProgressStore store(path.string());
    store.SetInt("Money", 250);
    store.SetInt("ZoomState", 2);
    store.SetInt("Tutorial", 1);
    store.DeleteKey("Tutorial");
  }
  EXPECT_EQ(Sql(path, "SELECT key, value FROM progress ORDER BY key"),
            (std::vector<std::string>{"Money|250", "ZoomState|2"}));

  // Values written by another client come back, wide ones held to the int range, and
  // non-numbers read as the default.
  Sql(path,
      "INSERT INTO progress VALUES('Wide', 1099511627776), ('Narrow', -1099511627776), "
      "('Text', 'abc'), ('Real', 12.75)");
  SqliteProgressStore store(path.string());
  EXPECT_EQ(store.GetInt("Money"), 250);
  EXPECT_EQ(store.GetInt("ZoomState"), 2);
  EXPECT_EQ(store.GetInt("Wide"), INT_MAX);
  EXPECT_EQ(store.GetInt("Narrow"), INT_MIN);
  EXPECT_EQ(store.GetInt("Text", 5), 5);
  // A real number is cut to its whole part, 12.75 to 12, instead of giving the default.
  EXPECT_EQ(store.GetInt("Real"), 12);
}

TEST_F(StoreFile, KeysAreDataNeverSql) {
  // The keys hold quotes, SQL text, wildcards, non-ASCII text and nothing at all. The one with a
  // NUL inside needs its length, 10, spelled out, or the string would end at "nul". "Money " with
  // its trailing space must stay apart from "Money".
  const std::string keys[] = {
      "x'); DROP TABLE progress; --",
      "Money' OR '1'='1",
      "\"quoted\"",
      "",
      "ключ 🚓",
      std::string("nul\0inside", 10),
      "%_*",
      "Money ",
  };
  {
    SqliteProgressStore store(path.string());
    store.SetInt("Money", 5);
    for (size_t i = 0; i < std::size(keys); ++i) store.SetInt(keys[i], int(i) + 10);
    // Neither text is a stored key, so nothing may go. Read as SQL or as a pattern, they would
    // empty the table, and the count of 8 + 1 = 9 rows below would fail.
    store.DeleteKey("' OR 1=1 --");
    store.DeleteKey("%");
  }
  SqliteProgressStore store(path.string());
  EXPECT_EQ(store.GetInt("Money"), 5);
  for (size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(store.GetInt(keys[i]), int(i) + 10) << i;
  EXPECT_EQ(Sql(path, "SELECT count(*) FROM progress"),
            std::vector<std::string>{std::to_string(std::size(keys) + 1)});
}

TEST_F(StoreFile, AnotherClientsWideOrOddValuesReadWithinRange) {
  { SqliteProgressStore(path.string()).SetInt("Money", 1); }
  // OR REPLACE is needed because the store above already made a row for Money, and the key is
  // unique.
  Sql(path,
      "INSERT OR REPLACE INTO progress VALUES ('Money', 99999999999), ('Speed', -99999999999), "
      "('Income', 'lots'), ('Hireling', x'00ff')");
  SqliteProgressStore store(path.string());
  EXPECT_EQ(store.GetInt("Money"), INT_MAX);
  EXPECT_EQ(store.GetInt("Speed"), INT_MIN);
  EXPECT_EQ(store.GetInt("Income", 7), 7);
  EXPECT_EQ(store.GetInt("Hireling", 7), 7);
}

// Each case leaves a file at the path that is not a store of ours.
struct BrokenCase {
  const char* name;
  // A plain function pointer; the lambdas in the table convert to it because they capture nothing.
  void (*make)(const fs::path&);
};

const BrokenCase kBrokenCases[] = {
    {"garbage", [](const fs::path& p) { WriteBytes(p, "this is not a database\n\x01\x02\x03"); }},
    {"header then garbage",
     [](const fs::path& p) {
       // The length 16 keeps the NUL that ends SQLite's header string. With 4080 filler bytes the
       // file is 4096 bytes long and starts like a database, but nothing after the header makes
       // sense.
       WriteBytes(p, std::string("SQLite format 3\0", 16) + std::string(4080, '\x5a'));
     }},
    {"torn database",
     [](const fs::path& p) {
       // 2000 rows take many pages, so half of the file still has a valid start but lacks pages
       // that its tree refers to.
       Sql(p,
           "CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
           "INSERT INTO progress SELECT 'key' || i, i FROM n");
       std::string bytes = ReadBytes(p);
       WriteBytes(p, bytes.substr(0, bytes.size() / 2));
     }},
    {"another program's database",
     [](const fs::path& p) { Sql(p, "CREATE TABLE scores(name TEXT, points INTEGER)"); }},
    {"progress without a unique key",
     [](const fs::path& p) { Sql(p, "CREATE TABLE progress(key TEXT, value INTEGER)"); }},
    {"progress of other columns",
     [](const fs::path& p) { Sql(p, "CREATE TABLE progress(a TEXT PRIMARY KEY, b INTEGER)"); }},
    {"progress as a view",
     [](const fs::path& p) {
       // A view answers the same SELECT as the table would but takes no inserts, so a check that
       // only reads would accept it.
       Sql(p, "CREATE VIEW progress AS SELECT 'Money' AS key, 1 AS value");
     }},
};

// The last four cases are sound SQLite databases that merely have the wrong layout; they are
// treated like damaged ones. In each case the old bytes must survive under the new name, and a
// fresh store must work at the old one.
TEST_F(StoreFile, BrokenFileIsMovedAsideAndReplaced) {
  for (const BrokenCase& c : kBrokenCases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make(path);
    const std::string original = ReadBytes(path);
    const fs::path aside = path.string() + ".broken-1";
    {
      LogCapture log;
      SqliteProgressStore store(path.string());
      ASSERT_EQ(log.CountLevel(LogLevel::Error), 1);
      // The space matters: the new name begins with the old path, so without it the mention of the
      // moved file alone would satisfy this check.
      EXPECT_NE(log.Lines()[0].text.find(path.string() + " "), std::string::npos);
      EXPECT_NE(log.Lines()[0].text.find(aside.string()), std::string::npos);
      EXPECT_TRUE(store.Persistent());
      store.SetInt("Money", 40);
    }
    // Compared inside EXPECT_TRUE, so that a failure prints the message and not the binary
    // contents.
    EXPECT_TRUE(ReadBytes(aside) == original) << "the file moved aside differs";
    SqliteProgressStore reopened(path.string());
    EXPECT_EQ(reopened.GetInt("Money"), 40);
  }
}

TEST_F(StoreFile, SecondBrokenFileNeverOverwritesTheFirst) {
  WriteBytes(path, "first broken file");
  { SqliteProgressStore store(path.string()); }
  // The first store left a good database here; it makes way for the second broken file. With
  // .broken-1 taken, the number has to move on to 2.
  fs::remove(path);
  WriteBytes(path, "second broken file");
  { SqliteProgressStore store(path.string()); }
  EXPECT_EQ(ReadBytes(path.string() + ".broken-1"), "first broken file");
  EXPECT_EQ(ReadBytes(path.string() + ".broken-2"), "second broken file");
}

TEST_F(StoreFile, EmptyFilesAndOlderLayoutsAreKept) {
  // An empty file is an empty database; a progress table made by hand, without our
  // WITHOUT ROWID, still serves.
  const struct {
    const char* name;
    std::string sql;
    int money;
  } cases[] = {
      {"empty file", "", 0},
      {"hand-made table",
       "CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
       "INSERT INTO progress VALUES('Money', 33)",
       33},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (c.sql.empty()) {
      WriteBytes(path, "");
    } else {
      Sql(path, c.sql);
    }
    LogCapture log;
    SqliteProgressStore store(path.string());
    // No lines of any level: these files count as normal, not as something repaired.
    EXPECT_EQ(log.Lines().size(), 0u);
    EXPECT_EQ(store.GetInt("Money"), c.money);
    store.SetInt("Speed", 1);
    EXPECT_EQ(store.GetInt("Speed"), 1);
    EXPECT_FALSE(fs::exists(path.string() + ".broken-1"));
  }
}

TEST_F(StoreFile, CheckpointFoldsTheLogIntoTheFile) {
  SqliteProgressStore store(path.string());
  for (int i = 0; i < 50; ++i) store.SetInt("Money", i);
  EXPECT_GT(fs::file_size(path.string() + "-wal"), 0u);
  // Folds in the calling thread's time and returns when done, so the size can be checked on the
  // next line. Checkpoint(), used in other tests, only asks for it.
  EXPECT_TRUE(store.CheckpointNow());
  EXPECT_EQ(fs::file_size(path.string() + "-wal"), 0u);
  // The database file alone, without its log, now holds the progress.
  fs::copy_file(path, dir / "alone.db");
  EXPECT_EQ(Sql(dir / "alone.db", "SELECT value FROM progress WHERE key = 'Money'"),
            std::vector<std::string>{"49"});
}

TEST_F(StoreFile, EverySetAcknowledgedBeforeSigkillSurvives) {
  int last = test::RunUntilKilled(400, [&](int i) {
    // Made at the first call, and so in the process that does the writing. It is never deleted, so
    // no destructor gets the chance to finish any saving before the kill.
    static SqliteProgressStore* store = new SqliteProgressStore(path.string());  // never closed
    store->SetInt("score", i);
    store->SetInt("key" + std::to_string(i % 64), i);
  });
  ASSERT_GE(last, 400);

  SqliteProgressStore store(path.string());
  // At least, not exactly: a set made after the last acknowledged one may also have reached the
  // file before the kill.
  EXPECT_GE(store.GetInt("score"), last);
  for (int k = 0; k < 64; ++k) {
    // Key k is written when i % 64 == k, so this steps back from last to the nearest such i. With
    // last = 400 and k = 10, 390 % 64 is 6, which gives 394, and 394 % 64 is 10. Adding 64 before
    // the second % keeps the step from being negative if last were below k.
    int newestAcknowledged = last - ((last - k) % 64 + 64) % 64;
    EXPECT_GE(store.GetInt("key" + std::to_string(k)), newestAcknowledged) << k;
  }
}

TEST_F(StoreFile, UnopenablePathRunsInMemoryWithOneError) {
  WriteBytes(dir / "file", "a plain file");
  fs::create_directories(dir / "folder");
  // The first path goes through a plain file as if it were a folder; the second names a folder
  // where the database should be. Neither can be opened as a file.
  for (fs::path where : {dir / "file" / "progress.db", dir / "folder"}) {
    SCOPED_TRACE(where);
    LogCapture log;
    SqliteProgressStore store(where.string());
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(where.string()));
    EXPECT_FALSE(store.Persistent());
    store.SetInt("Money", 12);
    EXPECT_EQ(store.GetInt("Money"), 12);
    // Without a file there is nothing to fold, and asking must not log a second error.
    store.Checkpoint();
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
  }
  // A file that merely stands in the way is left alone, not moved aside like a broken store.
  EXPECT_EQ(ReadBytes(dir / "file"), "a plain file");
}

TEST_F(StoreFile, CreatesItsFolder) {
  fs::path nested = dir / "a" / "b" / "progress.db";
  SqliteProgressStore store(nested.string());
  store.SetInt("Money", 1);
  EXPECT_TRUE(store.Persistent());
  EXPECT_TRUE(fs::exists(nested));
}

TEST(StoreDefaultPath, FollowsTheDataDirectoryConvention) {
  std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Copied now because setenv may change or release what getenv pointed to. Below, xdg is only
  // tested against null, to tell an unset variable from an empty one.
  std::string savedXdg = xdg ? xdg : "";
  setenv("HOME", "/home/officer", 1);
  const struct {
    const char* xdg;
    const char* expected;
  } cases[] = {
      {"/data", "/data/patrol-town/progress.db"},
      {"relative/data", "/home/officer/.local/share/patrol-town/progress.db"},
      {nullptr, "/home/officer/.local/share/patrol-town/progress.db"},
  };
  // Only an absolute XDG_DATA_HOME counts; a relative or unset one falls back to .local/share
  // under HOME. The environment belongs to the whole process, so both variables are put back
  // afterwards.
  for (const auto& c : cases) {
    if (c.xdg) {
      setenv("XDG_DATA_HOME", c.xdg, 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(SqliteProgressStore::DefaultPath(), c.expected) << (c.xdg ? c.xdg : "unset");
  }
  setenv("HOME", savedHome.c_str(), 1);
  if (xdg) {
    setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}

// --- A VFS over the default one that counts the disk syncs made on each thread and, on
// demand, fails every write and sync as a full disk does, or holds every sync until let go.

struct CountedFile {
  // Must stay the first member: SQLite passes a sqlite3_file pointer, and Real casts it back to
  // the whole struct.
  sqlite3_file base;
  sqlite3_file* real;  // the default VFS's file, allocated right after this struct
};

// One count per thread, so the syncs of the store's checkpoint thread do not show up in the test's
// own count.
thread_local int syncsOnThisThread = 0;
// Atomic because the checkpoint thread reads it in its writes while the test thread changes it.
std::atomic<bool> diskFull{false};
// While set, a sync waits until it is cleared; syncsHeld counts those waiting. A sync held for
// longer than a test could take gives up and sets syncGaveUp, so a fault fails, never hangs.
std::atomic<bool> holdSyncs{false};
std::atomic<int> syncsHeld{0};
std::atomic<bool> syncGaveUp{false};

void HoldWhileAsked() {
  if (!holdSyncs) return;
  ++syncsHeld;
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Once syncGaveUp is set it ends every wait at once until a test clears it, so one stuck sync
  // costs 20 seconds and not 20 for each that follows.
  while (holdSyncs && !syncGaveUp) {
    if (std::chrono::steady_clock::now() > giveUp) syncGaveUp = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  --syncsHeld;
}

sqlite3_file* Real(sqlite3_file* f) {
  return reinterpret_cast<CountedFile*>(f)->real;
}

// The entries are positional and must keep the order of sqlite3_io_methods. The leading 3 is the
// interface version, which tells SQLite that the shared-memory calls used by the write-ahead log
// and the xFetch pair are present. Every entry forwards to the default VFS's file; only write and
// sync add something of their own.
const sqlite3_io_methods kCountedMethods = {
    3,
    [](sqlite3_file* f) {
      int rc = Real(f)->pMethods->xClose(Real(f));
      f->pMethods = nullptr;
      return rc;
    },
    [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
      return Real(f)->pMethods->xRead(Real(f), b, n, o);
    },
    [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
      // Reads, locks and truncation still work on a full disk, so a store can be read while
      // nothing can be saved.
      return diskFull ? SQLITE_FULL : Real(f)->pMethods->xWrite(Real(f), b, n, o);
    },
    [](sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); },
    [](sqlite3_file* f, int flags) {
      // Counted before the wait and the failure, so a sync that is held or refused counts too.
      ++syncsOnThisThread;
      HoldWhileAsked();
      return diskFull ? SQLITE_FULL : Real(f)->pMethods->xSync(Real(f), flags);
    },
    [](sqlite3_file* f, sqlite3_int64* size) {
      return Real(f)->pMethods->xFileSize(Real(f), size);
    },
    [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); },
    [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); },
    [](sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); },
    [](sqlite3_file* f, int op, void* a) {
      return Real(f)->pMethods->xFileControl(Real(f), op, a);
    },
    [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
    [](sqlite3_file* f, int pg, int sz, int w, void volatile** p) {
      return Real(f)->pMethods->xShmMap(Real(f), pg, sz, w, p);
    },
    [](sqlite3_file* f, int o, int n, int fl) {
      return Real(f)->pMethods->xShmLock(Real(f), o, n, fl);
    },
    [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
    [](sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); },
    [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
      return Real(f)->pMethods->xFetch(Real(f), o, n, p);
    },
    [](sqlite3_file* f, sqlite3_int64 o, void* p) {
      return Real(f)->pMethods->xUnfetch(Real(f), o, p);
    },
};

const char* CountingVfs() {
  // Static because SQLite keeps the pointer after registration. It starts as a copy of the default
  // VFS, so calls such as deleting a file or asking the time work unchanged.
  static sqlite3_vfs vfs = [] {
    sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    sqlite3_vfs v = *real;
    v.zName = "pt-sync-count";
    v.pAppData = real;
    // SQLite allocates this many bytes for each open file: our struct first, then the room that
    // the default VFS needs for its own.
    v.szOsFile = int(sizeof(CountedFile)) + real->szOsFile;
    v.xOpen = [](sqlite3_vfs* self, const char* name, sqlite3_file* f, int flags, int* out) {
      auto* real = static_cast<sqlite3_vfs*>(self->pAppData);
      auto* counted = reinterpret_cast<CountedFile*>(f);
      counted->real = reinterpret_cast<sqlite3_file*>(counted + 1);
      // Called with the default VFS itself, not with self, whose pAppData has been replaced by the
      // pointer to it.
      int rc = real->xOpen(real, name, counted->real, flags, out);
      // SQLite calls xClose whenever pMethods is set, even after a failed open. It is therefore
      // set only if the real file has methods to forward to.
      f->pMethods = counted->real->pMethods ? &kCountedMethods : nullptr;
      return rc;
    };
    return v;
  }();
  // The 0 leaves the default VFS as it was, so only stores given this name go through the counting
  // one. Being static, the registration happens once however many tests ask.
  static bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
  return registered ? vfs.zName : nullptr;
}

TEST_F(StoreFile, SetsNeverSyncTheDiskAndTheLogStaysSmall) {
  const char* vfs = CountingVfs();
  ASSERT_NE(vfs, nullptr);
  {
    SqliteProgressStore store(path.string(), vfs);
    // Reset after the constructor, so that only syncs made by the sets and the checkpoint requests
    // count, not those of opening the file.
    syncsOnThisThread = 0;
    // Play: a burst of sets, a pause (the checkpoint request), a resume and more sets, with the
    // checkpoint thread folding and restarting the log meanwhile.
    for (int round = 0; round < 4; ++round) {
      for (int i = 0; i < 2500; ++i) {
        store.SetInt("Money", round * 10000 + i);
        // Fifty short pauses a round, at i = 0, 50 and so on up to 2450, give the checkpoint
        // thread time to run between the sets.
        if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      store.Checkpoint();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      EXPECT_EQ(store.GetInt("Money"), round * 10000 + 2499);
    }
    EXPECT_EQ(syncsOnThisThread, 0);
    // 10,000 sets of 4 KB pages each would be 40 MB of log without the checkpoints.
    EXPECT_LE(fs::file_size(path.string() + "-wal"), 1u << 20);
  }
  // The last set is round 3 with i = 2499: 3 * 10000 + 2499 = 32499.
  EXPECT_EQ(Sql(path, "SELECT value FROM progress WHERE key = 'Money'"),
            std::vector<std::string>{"32499"});
}

TEST_F(StoreFile, ASetDuringTheFoldNeverWaitsForItAndSurvivesAKill) {
  const char* vfs = CountingVfs();
  ASSERT_NE(vfs, nullptr);
  syncGaveUp = false;
  std::vector<std::string> acknowledged;
  {
    SqliteProgressStore store(path.string(), vfs);
    // committed tells a set that is recorded from one that is not. Deleting Speed below adds no
    // entry to the list.
    store.SetWriteObserver([&](std::string_view key, int value, bool committed) {
      if (committed) acknowledged.push_back(std::string(key) + "=" + std::to_string(value));
    });
    store.SetInt("Money", 1);
    store.SetInt("Speed", 5);
    // The checkpoint thread starts its fold and stops at its first sync.
    holdSyncs = true;
    // Only asks the checkpoint thread; a call that waited for the fold would not come back here
    // while the syncs are held.
    store.Checkpoint();
    while (syncsHeld == 0 && !syncGaveUp) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    store.SetInt("Money", 2);
    store.DeleteKey("Speed");
    store.SetInt("Money", 3);
    // Returned with the fold still stopped: none of them waited for it.
    EXPECT_FALSE(syncGaveUp);
    // One waiter, the checkpoint thread: the two sets and the deletion made no sync that could be
    // held.
    EXPECT_EQ(syncsHeld, 1);
    EXPECT_EQ(store.GetInt("Money"), 3);
    EXPECT_FALSE(store.HasKey("Speed"));
    EXPECT_EQ(acknowledged, (std::vector<std::string>{"Money=1", "Speed=5", "Money=2", "Money=3"}));

    // A kill now leaves what the process handed to the system: a store opened from it holds
    // every acknowledged set.
    fs::create_directories(dir / "killed");
    // The empty suffix is the database itself. What was set during the fold is in .held, so a copy
    // without that file would lack the latest values.
    for (const char* file : {"", "-wal", ".held"})
      fs::copy_file(path.string() + file, (dir / "killed" / "progress.db").string() + file);
    {
      // Opened with the default VFS on purpose: through the counting one its own syncs would be
      // held as well, since holdSyncs is still set. Opening takes in the .held records, so Money
      // is 3, Speed is gone and nothing is pending.
      SqliteProgressStore killed((dir / "killed" / "progress.db").string());
      EXPECT_EQ(killed.GetInt("Money"), 3);
      EXPECT_FALSE(killed.HasKey("Speed"));
      EXPECT_EQ(killed.Pending(), 0u);
    }
    EXPECT_FALSE(fs::exists(dir / "killed" / "progress.db.held"));

    // Released first, because CheckpointNow has to sync and would otherwise be held itself.
    holdSyncs = false;
    EXPECT_TRUE(store.CheckpointNow());
    EXPECT_EQ(store.Pending(), 0u);
    // While the store is open the held file stays, emptied; closing the store removes it, as
    // checked after the scope.
    EXPECT_EQ(fs::file_size(path.string() + ".held"), 0u);
    EXPECT_EQ(acknowledged.size(), 4u);  // written to the file, not told again
  }
  EXPECT_EQ(Sql(path, "SELECT key, value FROM progress"), std::vector<std::string>{"Money|3"});
  EXPECT_FALSE(fs::exists(path.string() + ".held"));
}

TEST_F(StoreFile, AHeldLogCutShortOrGarbledKeepsWhatReadsWhole) {
  { SqliteProgressStore(path.string()).SetInt("Money", 1); }
  // Two whole records (Money=7, Speed deleted) as the store writes them, then the cases.
  auto record = [](const std::string& key, std::optional<int> value) {
    // The fixed part of a record: 4 bytes of key length, 1 byte that is 1 for a set and 0 for a
    // deletion, and 4 bytes of value, in the machine's own byte order. The key and a 4-byte hash
    // follow, so the record for "Money" has 9 + 5 + 4 = 18 bytes.
    std::string r(9, '\0');
    uint32_t size = uint32_t(key.size());
    int32_t number = value.value_or(0);
    std::memcpy(r.data(), &size, 4);
    r[4] = value ? 1 : 0;
    std::memcpy(r.data() + 5, &number, 4);
    r += key;
    uint32_t hash = 2166136261u;
    // Covers everything before it, length and flag included. The cast to uint8_t keeps a negative
    // char from spreading its sign into the upper bits.
    for (char c : r) hash = (hash ^ uint8_t(c)) * 16777619u;
    r.append(reinterpret_cast<const char*>(&hash), 4);
    return r;
  };
  std::string whole = record("Money", 7) + record("Speed", std::nullopt);
  std::string garbled = record("Money", 9);
  // Byte 6 lies inside the value (bytes 5 to 8), so the record keeps its length but no longer
  // matches its hash.
  garbled[6] ^= 1;
  // Reading stops at the first record that is not whole. The good Money=10 after the garbled one
  // is thus ignored and 7 stands. The 11 bytes of the cut record hold its fixed part and two
  // letters of the key. A bad length at the very start hides all that follows, so Money stays 1.
  const struct {
    const char* name;
    std::string bytes;
    int money;
  } cases[] = {
      {"whole", whole, 7},
      {"cut short", whole + record("Money", 8).substr(0, 11), 7},
      {"garbled", whole + garbled + record("Money", 10), 7},
      {"a huge key length", std::string("\xff\xff\xff\xff", 4) + whole, 1},
      {"empty", "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    { SqliteProgressStore(path.string()).SetInt("Speed", 2); }
    WriteBytes(path.string() + ".held", c.bytes);
    {
      SqliteProgressStore store(path.string());
      EXPECT_EQ(store.GetInt("Money"), c.money);
      // Speed is deleted by the second record of whole, so it survives exactly in the cases where
      // no record was read.
      EXPECT_EQ(store.HasKey("Speed"), c.money == 1);
      EXPECT_EQ(store.Pending(), 0u);
    }
    EXPECT_FALSE(fs::exists(path.string() + ".held"));
    { SqliteProgressStore(path.string()).SetInt("Money", 1); }
  }
}

TEST_F(StoreFile, AnotherProgramsWriteLockNeverHoldsUpASet) {
  { SqliteProgressStore(path.string()).SetInt("Money", 1); }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // Takes SQLite's write lock at once, without writing anything. Readers still get in beside it
  // because the store keeps a write-ahead log, so the store can open normally.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  LogCapture log;
  {
    SqliteProgressStore store(path.string());
    auto start = std::chrono::steady_clock::now();
    for (int i = 2; i <= 20; ++i) store.SetInt("Money", i);
    store.DeleteKey("Speed");
    auto took = std::chrono::steady_clock::now() - start;
    // Nineteen sets and a deletion in this time leave no room for waiting on the lock; the values
    // are held instead.
    EXPECT_LT(took, std::chrono::milliseconds(50));
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);  // reported once
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    EXPECT_EQ(store.GetInt("Money"), 20);  // read back from what is held
    EXPECT_GT(store.Pending(), 0u);
    // Free again: written by the next set (or the checkpoint thread, whichever comes first).
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    // A single set is enough to write out everything held before it together with its own value.
    store.SetInt("Income", 3);
    EXPECT_EQ(store.Pending(), 0u);
  }
  sqlite3_close(other);
  EXPECT_EQ(Sql(path, "SELECT key, value FROM progress ORDER BY key"),
            (std::vector<std::string>{"Income|3", "Money|20"}));
}

TEST_F(StoreFile, AFullDiskHoldsEverySetAndWritesItOnceTheFileTakesIt) {
  const char* vfs = CountingVfs();
  ASSERT_NE(vfs, nullptr);
  {
    SqliteProgressStore store(path.string(), vfs);
    store.SetInt("Money", 1);
    store.SetInt("Speed", 4);
    LogCapture log;
    diskFull = true;
    for (int i = 2; i <= 50; ++i) store.SetInt("Money", i);
    store.SetInt("Land1", 1);
    store.DeleteKey("Speed");
    // The game reads what it set: an area bought while the disk is full stays bought.
    EXPECT_EQ(store.GetInt("Money"), 50);
    EXPECT_EQ(store.GetInt("Land1"), 1);
    EXPECT_FALSE(store.HasKey("Speed"));
    // Pending counts keys, not calls: the 49 sets of Money are one, Land1 is another, and the
    // deletion of Speed is the third.
    EXPECT_EQ(store.Pending(), 3u);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // the thread retries too
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1) << "one line when saving starts failing";
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    EXPECT_TRUE(log.Contains("database or disk is full"));
    // Sql goes through the default VFS, which is not affected by diskFull, so it can show that the
    // file still has the old values.
    EXPECT_EQ(Sql(path, "SELECT key, value FROM progress ORDER BY key"),
              (std::vector<std::string>{"Money|1", "Speed|4"}));

    diskFull = false;
    store.SetInt("Income", 2);
    EXPECT_EQ(store.Pending(), 0u);
    EXPECT_EQ(log.CountLevel(LogLevel::Info), 1) << "one line when it recovers";
    EXPECT_EQ(Sql(path, "SELECT key, value FROM progress ORDER BY key"),
              (std::vector<std::string>{"Income|2", "Land1|1", "Money|50"}));

    // At exit: what the disk still refuses after the wait is counted and said, once.
    diskFull = true;
    store.SetInt("Money", 60);
    store.SetInt("Hireling", 1);
    log.Clear();
    // Returns how many values are still unsaved when the time is up, here Money and Hireling. They
    // stay held, so the next Flush can still save them.
    EXPECT_EQ(store.Flush(std::chrono::milliseconds(200)), 2u);
    EXPECT_EQ(log.Count("store: 2 progress values could not be saved to " + path.string(),
                        LogLevel::Error),
              1);
    // Space that comes back during the wait saves everything.
    std::thread freed([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      diskFull = false;
    });
    EXPECT_EQ(store.Flush(std::chrono::seconds(5)), 0u);
    freed.join();
  }
  diskFull = false;
  EXPECT_EQ(Sql(path, "SELECT key, value FROM progress ORDER BY key"),
            (std::vector<std::string>{"Hireling|1", "Income|2", "Land1|1", "Money|60"}));
}

// Another program: a forked child that opens the file with SQLite, runs setup, tells the parent
// through a pipe, holds its lock for holdMs (forever if 0) and then closes the file.
// Another program on the store: forked while this one has no threads (a store's checkpoint
// thread may hold SQLite's allocator lock at the fork, and the child would wait on it for ever),
// it takes its lock when told to, holds it holdMs (0: until killed) and commits.
struct OtherProgram {
  pid_t pid = -1;
  // go carries the order to take the lock from the parent to the child; ready carries the answer
  // back.
  int go[2] = {-1, -1}, ready[2] = {-1, -1};
  OtherProgram(const fs::path& path, const std::string& setup, int holdMs, bool now = true) {
    EXPECT_EQ(pipe(go), 0);
    EXPECT_EQ(pipe(ready), 0);
    pid = fork();
    if (pid == 0) {
      // Each side closes the ends it does not use. If the child kept its own copy of go[1], its
      // read would never see the parent's end close.
      close(go[1]);
      close(ready[0]);
      char one = 0;
      // No byte means that the parent closed the pipe without giving the order. _exit skips the
      // exit handlers and buffered output copied from the parent.
      if (read(go[0], &one, 1) != 1) _exit(5);
      sqlite3* db = nullptr;
      if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
          sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        _exit(3);
      if (write(ready[1], &one, 1) != 1) _exit(4);
      // Only the SIGKILL of the destructor ends this, so the open transaction is never committed.
      if (holdMs == 0) pause();
      std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(db);
      _exit(0);
    }
    close(go[0]);
    // With this copy closed, a child that dies early makes the read in TakeLock return 0 instead
    // of blocking.
    close(ready[1]);
    if (now) TakeLock();
  }
  void TakeLock() {
    char one = 1;
    // Returns only after the child has run its setup, so from here on the lock is really held.
    EXPECT_EQ(write(go[1], &one, 1), 1);
    EXPECT_EQ(read(ready[0], &one, 1), 1) << "the other program did not take its lock";
  }
  ~OtherProgram() {
    close(go[1]);
    close(ready[0]);
    // A child that has already ended stays a zombie until waitpid, so the signal cannot reach a
    // stranger that was given the same id.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
};

TEST_F(StoreFile, AFileLockedAtStartIsWaitedForThenReadOrRefused) {
  struct Case {
    const char* what;
    const char* setup;
  } cases[] = {
      {"exclusive locking mode",
       "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE progress SET value=77"},
      {"rollback journal",
       "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE; UPDATE progress SET value=77"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path);
    // The old log belongs to the database just removed and must not be found beside the new one.
    fs::remove(path.string() + "-wal");
    { SqliteProgressStore(path.string()).SetInt("Money", 5); }
    {
      OtherProgram other(path, c.setup, 300);
      LogCapture log;
      // The other program lets go after 300 ms, far within the 10 seconds. The store therefore
      // waits, and then reads the committed 77, not the 5 from before.
      SqliteProgressStore store(path.string(), nullptr, std::chrono::seconds(10));
      EXPECT_FALSE(store.Refused());
      EXPECT_TRUE(store.Persistent());
      EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
      EXPECT_TRUE(log.Contains("waiting up to 10 s"));
      EXPECT_EQ(store.GetInt("Money"), 77) << "read once the other program let go";
      store.SetInt("Money", 78);
    }
    EXPECT_EQ(Sql(path, "SELECT value FROM progress"), std::vector<std::string>{"78"});
    {
      // A lock that outlasts the wait: the run is refused, nothing is read or written.
      OtherProgram other(path, c.setup, 0);
      SqliteProgressStore store(path.string(), nullptr, std::chrono::milliseconds(200));
      // A refused store ignores the set that follows. The other program's 77 was never committed
      // and is lost when it is killed, so the file still says 78.
      EXPECT_TRUE(store.Refused());
      EXPECT_NE(store.RefusedWhy().find("is locked by another program"), std::string::npos);
      store.SetInt("Money", 1);
    }
    EXPECT_EQ(Sql(path, "SELECT value FROM progress"), std::vector<std::string>{"78"});
  }
}

TEST_F(StoreFile, ALockStillHeldAtExitGetsABoundedWait) {
  { SqliteProgressStore(path.string()).SetInt("Money", 1); }
  // Forked now but told to lock only after the store has opened; otherwise the store would meet
  // the lock at its start, which is the case tested above.
  OtherProgram other(path, "BEGIN EXCLUSIVE; UPDATE progress SET value=0", 400, false);
  SqliteProgressStore store(path.string());
  other.TakeLock();
  store.SetInt("Money", 9);
  EXPECT_EQ(store.Pending(), 1u);
  LogCapture log;
  EXPECT_EQ(store.Flush(std::chrono::seconds(10)), 0u);
  EXPECT_TRUE(log.Contains("waiting up to 10 s to save 1 progress values"));
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
  // The other program commits 0 when it lets go, and only then is the held 9 written over it.
  EXPECT_EQ(Sql(path, "SELECT value FROM progress"), std::vector<std::string>{"9"});
}

TEST_F(StoreFile, OneGameAStoreAndTheLockGoesWithItsProcessHoweverItEnds) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    close(ready[0]);
    Log::SetStderr(false);
    SqliteProgressStore store(path.string());
    store.SetInt("Money", 300);
    // Sent only after the set has returned, so when the parent reads 1 the store is open, holds
    // its lock and has taken Money = 300.
    char one = store.Refused() ? 0 : 1;
    if (write(ready[1], &one, 1) != 1) _exit(4);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char one = 0;
  ASSERT_EQ(read(ready[0], &one, 1), 1);
  close(ready[0]);
  ASSERT_EQ(one, 1);
  {
    SqliteProgressStore second(path.string());
    EXPECT_TRUE(second.Refused());
    EXPECT_EQ(second.RefusedWhy(), "is in use by another game (process " + std::to_string(first) +
                                       "); close that one first");
    EXPECT_EQ(second.GetInt("Money"), 0) << "a refused store reads nothing";
    second.SetInt("Money", 1);
  }
  kill(first, SIGKILL);
  // Waits until the process has really ended; kill alone may return while the lock is still held.
  waitpid(first, nullptr, 0);
  SqliteProgressStore third(path.string());
  EXPECT_FALSE(third.Refused());
  // Shows two things: the first game's set survived its kill, and the refused store's 1 never
  // reached the file.
  EXPECT_EQ(third.GetInt("Money"), 300);
}

// Root may write any file, so the read-only case runs as nobody in a child process.
TEST_F(StoreFile, AReadOnlyFileGivesOneWarningAndARunInMemoryFromWhatItHolds) {
  { SqliteProgressStore(path.string()).SetInt("Money", 42); }
  // mkdtemp makes a folder that only its owner may enter. Others now get in and can read the file,
  // but can create nothing beside it.
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group has to go first, because after setuid the process may no longer change it. A run
    // that is not root keeps its own user.
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    Log::SetStderr(false);
    LogCapture log;
    SqliteProgressStore store(path.string());
    // A failed EXPECT in the child would not reach the parent, so the result travels as the exit
    // code. A later check overwrites an earlier one, so the number names the last check that
    // failed.
    int fault = 0;
    if (log.CountLevel(LogLevel::Warning) != 1 || log.CountLevel(LogLevel::Error) != 0) fault = 1;
    if (store.Persistent() || store.GetInt("Money") != 42) fault = 2;
    for (int i = 0; i < 10; ++i) store.SetInt("Money", 43 + i);
    // The last of the ten sets is 43 + 9 = 52: sets still take effect in memory, on top of the 42
    // read from the file.
    if (store.GetInt("Money") != 52) fault = 3;
    store.Checkpoint();
    if (log.CountLevel(LogLevel::Warning) != 1 || log.CountLevel(LogLevel::Error) != 0) fault = 4;
    _exit(fault);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Checked first because the exit code means something only if the child was not ended by a
  // signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Sql(path, "SELECT value FROM progress WHERE key = 'Money'"),
            std::vector<std::string>{"42"});
}

}  // namespace
}  // namespace pt
