#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/SqliteProgressStore.h"
#include "tests/support/Sigkill.h"

namespace pt {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Another SQLite client: runs sql on the file and returns every row as "a|b".
std::vector<std::string> Sql(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  std::vector<std::string> rows;
  auto collect = [](void* out, int n, char** values, char**) {
    std::string row;
    for (int i = 0; i < n; ++i) row += (i ? "|" : "") + std::string(values[i] ? values[i] : "NULL");
    static_cast<std::vector<std::string>*>(out)->push_back(row);
    return 0;
  };
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), collect, &rows, &error), SQLITE_OK)
      << (error ? error : "") << " in " << sql;
  sqlite3_free(error);
  sqlite3_close(db);
  return rows;
}

class StoreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pt-store-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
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
  EXPECT_EQ(store.GetInt("Real"), 12);
}

TEST_F(StoreFile, KeysAreDataNeverSql) {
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
    store.DeleteKey("' OR 1=1 --");
    store.DeleteKey("%");
  }
  SqliteProgressStore store(path.string());
  EXPECT_EQ(store.GetInt("Money"), 5);
  for (size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(store.GetInt(keys[i]), int(i) + 10) << i;
  EXPECT_EQ(Sql(path, "SELECT count(*) FROM progress"),
            std::vector<std::string>{std::to_string(std::size(keys) + 1)});
}

// Each case leaves a file at the path that is not a store of ours.
struct BrokenCase {
  const char* name;
  void (*make)(const fs::path&);
};

const BrokenCase kBrokenCases[] = {
    {"garbage", [](const fs::path& p) { WriteBytes(p, "this is not a database\n\x01\x02\x03"); }},
    {"header then garbage",
     [](const fs::path& p) {
       WriteBytes(p, std::string("SQLite format 3\0", 16) + std::string(4080, '\x5a'));
     }},
    {"torn database",
     [](const fs::path& p) {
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
       Sql(p, "CREATE VIEW progress AS SELECT 'Money' AS key, 1 AS value");
     }},
};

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
      EXPECT_NE(log.Lines()[0].text.find(path.string() + " "), std::string::npos);
      EXPECT_NE(log.Lines()[0].text.find(aside.string()), std::string::npos);
      EXPECT_TRUE(store.Persistent());
      store.SetInt("Money", 40);
    }
    EXPECT_TRUE(ReadBytes(aside) == original) << "the file moved aside differs";
    SqliteProgressStore reopened(path.string());
    EXPECT_EQ(reopened.GetInt("Money"), 40);
  }
}

TEST_F(StoreFile, SecondBrokenFileNeverOverwritesTheFirst) {
  WriteBytes(path, "first broken file");
  { SqliteProgressStore store(path.string()); }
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
  store.Checkpoint();
  EXPECT_EQ(fs::file_size(path.string() + "-wal"), 0u);
  // The database file alone, without its log, now holds the progress.
  fs::copy_file(path, dir / "alone.db");
  EXPECT_EQ(Sql(dir / "alone.db", "SELECT value FROM progress WHERE key = 'Money'"),
            std::vector<std::string>{"49"});
}

TEST_F(StoreFile, EverySetAcknowledgedBeforeSigkillSurvives) {
  int last = test::RunUntilKilled(400, [&](int i) {
    static SqliteProgressStore* store = new SqliteProgressStore(path.string());  // never closed
    store->SetInt("score", i);
    store->SetInt("key" + std::to_string(i % 64), i);
  });
  ASSERT_GE(last, 400);

  SqliteProgressStore store(path.string());
  EXPECT_GE(store.GetInt("score"), last);
  for (int k = 0; k < 64; ++k) {
    int newestAcknowledged = last - ((last - k) % 64 + 64) % 64;
    EXPECT_GE(store.GetInt("key" + std::to_string(k)), newestAcknowledged) << k;
  }
}

TEST_F(StoreFile, UnopenablePathRunsInMemoryWithOneError) {
  WriteBytes(dir / "file", "a plain file");
  fs::create_directories(dir / "folder");
  for (fs::path where : {dir / "file" / "progress.db", dir / "folder"}) {
    SCOPED_TRACE(where);
    LogCapture log;
    SqliteProgressStore store(where.string());
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(where.string()));
    EXPECT_FALSE(store.Persistent());
    store.SetInt("Money", 12);
    EXPECT_EQ(store.GetInt("Money"), 12);
    store.Checkpoint();
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
  }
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

}  // namespace
}  // namespace pt
