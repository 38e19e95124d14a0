#include "engine/store/SqliteProgressStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"

namespace pt {
namespace {

constexpr const char* kMemory = ":memory:";
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL) "
    "WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO progress(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kSelect = "SELECT value FROM progress WHERE key = ?1";
constexpr const char* kDelete = "DELETE FROM progress WHERE key = ?1";

// Codes that mean the file itself is not a usable database (as opposed to a locked or
// unreadable one, which must never be moved aside).
bool IsBrokenFile(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Resets and unbinds a statement when a call leaves, whatever path it takes.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* s) : s_(s) {}
  ~StatementUse() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* s_;
};

bool BindKey(sqlite3_stmt* s, std::string_view key) {
  return sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
}

// Runs sql and hands the first column of each row, as text, to row; returns the SQLite code.
template <typename F>
int EachRow(sqlite3* db, const char* sql, F&& row) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      row(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  sqlite3_finalize(statement);
  return rc;
}

bool Exists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

// Renames without ever replacing an existing file.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without RENAME_NOREPLACE: check first (nothing else writes here).
  if (Exists(to)) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// Moves path (and its journals, which belong to it) to the first free path.broken-N.
bool MoveAside(const std::string& path, std::string* aside, std::string* why) {
  static constexpr const char* kJournals[] = {"-wal", "-journal"};
  for (int n = 1; n < 10000; ++n) {
    std::string target = path + ".broken-" + std::to_string(n);
    bool free = !Exists(target);
    for (const char* j : kJournals) free = free && !Exists(target + j);
    if (!free) continue;
    if (!RenameNoReplace(path, target)) {
      if (errno == EEXIST) continue;
      *why = std::strerror(errno);
      return false;
    }
    for (const char* j : kJournals) {
      if (Exists(path + j)) RenameNoReplace(path + j, target + j);
    }
    // The shared-memory index is rebuilt from the log; a stale one must not meet the new file.
    unlink((path + "-shm").c_str());
    *aside = target;
    return true;
  }
  *why = "no free name";
  return false;
}

}  // namespace

SqliteProgressStore::SqliteProgressStore(std::string path) : path_(std::move(path)) {
  if (path_ != kMemory) {
    std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  }
  std::string why;
  OpenResult result = Open(path_, &why);
  if (result == OpenResult::Broken) {
    Close();
    std::string aside, moveWhy;
    if (MoveAside(path_, &aside, &moveWhy)) {
      Log::Error("store: " + path_ + " is not a valid progress store (" + why + "); moved it to " +
                 aside + " and started a fresh store");
      result = Open(path_, &why);
    } else {
      why += "; could not move it aside: " + moveWhy;
      result = OpenResult::Failed;
    }
  }
  if (result != OpenResult::Ok) {
    Close();
    Log::Error("store: cannot open " + path_ + " (" + why +
               "); progress of this run will not be saved");
    persistent_ = false;
    // An in-memory database keeps the run consistent: what is set can be read back.
    if (Open(kMemory, &why) != OpenResult::Ok) {
      Close();
      Log::Error("store: cannot open an in-memory store (" + why + ")");
    }
  }
  Checkpoint();
}

SqliteProgressStore::~SqliteProgressStore() {
  Checkpoint();
  Close();
}

SqliteProgressStore::OpenResult SqliteProgressStore::Open(const std::string& path,
                                                          std::string* why) {
  inMemory_ = path == kMemory;
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    *why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return IsBrokenFile(rc) ? OpenResult::Broken : OpenResult::Failed;
  }
  sqlite3_extended_result_codes(db_, 1);
  // Another process (a sqlite3 client) may hold the lock for a moment; never wait longer.
  sqlite3_busy_timeout(db_, 100);

  // The first read of the file: garbage and torn pages show up here, before anything writes.
  bool healthy = true;
  rc = EachRow(db_, "PRAGMA quick_check", [&](const char* text) {
    healthy = healthy && text && std::strcmp(text, "ok") == 0;
  });
  if (rc != SQLITE_OK) {
    *why = sqlite3_errmsg(db_);
    return IsBrokenFile(rc) ? OpenResult::Broken : OpenResult::Failed;
  }
  if (!healthy) {
    *why = "integrity check failed";
    return OpenResult::Broken;
  }

  // A database of something else is not ours to add a table to.
  bool hasProgress = false, hasOther = false;
  rc = EachRow(db_, "SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
               [&](const char* name) {
                 bool ours = name && std::strcmp(name, "progress") == 0;
                 hasProgress = hasProgress || ours;
                 hasOther = hasOther || !ours;
               });
  if (rc != SQLITE_OK) {
    *why = sqlite3_errmsg(db_);
    return IsBrokenFile(rc) ? OpenResult::Broken : OpenResult::Failed;
  }
  if (!hasProgress && hasOther) {
    *why = "a database without a progress table";
    return OpenResult::Broken;
  }

  // An existing progress must take our statements before anything writes to the file: a
  // plain error means another shape (no unique key, other columns, a view, an index).
  if (hasProgress) {
    if (rc = Prepare(why); rc != SQLITE_OK) {
      return (rc & 0xff) == SQLITE_ERROR ? OpenResult::Broken : OpenResult::Failed;
    }
  }
  if (!inMemory_) {
    std::string mode;
    EachRow(db_, "PRAGMA journal_mode=WAL", [&](const char* text) { mode = text ? text : ""; });
    if (mode != "wal") {
      Log::Warning("store: " + path + " cannot use a write-ahead log (journal mode \"" + mode +
                   "\"): " + sqlite3_errmsg(db_));
    }
  }
  // synchronous is per connection, so it is set on every open.
  if (Exec("PRAGMA synchronous=NORMAL", why) != SQLITE_OK ||
      Exec("PRAGMA wal_autocheckpoint=0", why) != SQLITE_OK) {
    return OpenResult::Failed;
  }
  if (!hasProgress && (Exec(kCreateTable, why) != SQLITE_OK || Prepare(why) != SQLITE_OK)) {
    return OpenResult::Failed;
  }
  return OpenResult::Ok;
}

int SqliteProgressStore::Prepare(std::string* why) {
  const struct {
    const char* sql;
    sqlite3_stmt** statement;
  } statements[] = {{kUpsert, &upsert_}, {kSelect, &select_}, {kDelete, &delete_}};
  for (const auto& s : statements) {
    int rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.statement, nullptr);
    if (rc != SQLITE_OK) {
      *why = sqlite3_errmsg(db_);
      return rc;
    }
  }
  return SQLITE_OK;
}

void SqliteProgressStore::Close() {
  for (sqlite3_stmt** s : {&upsert_, &select_, &delete_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  sqlite3_close(db_);
  db_ = nullptr;
}

int SqliteProgressStore::Exec(const char* sql, std::string* why) {
  char* error = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
  if (rc != SQLITE_OK) *why = error ? error : sqlite3_errmsg(db_);
  sqlite3_free(error);
  return rc;
}

void SqliteProgressStore::StepWrite(sqlite3_stmt* statement, const char* what,
                                    std::string_view key) {
  int rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE) {
    Log::Error("store: cannot " + std::string(what) + " \"" + std::string(key) + "\" in " + path_ +
               ": " + sqlite3_errmsg(db_));
  }
}

int SqliteProgressStore::GetInt(std::string_view key, int defaultValue) {
  if (!select_) return defaultValue;
  StatementUse use(select_);
  if (!BindKey(select_, key)) return defaultValue;
  int rc = sqlite3_step(select_);
  if (rc == SQLITE_DONE) return defaultValue;
  if (rc != SQLITE_ROW) {
    Log::Error("store: cannot read \"" + std::string(key) + "\" from " + path_ + ": " +
               sqlite3_errmsg(db_));
    return defaultValue;
  }
  int type = sqlite3_column_type(select_, 0);
  if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) return defaultValue;
  // Another client may have stored a wider number; keep it in range instead of wrapping.
  sqlite3_int64 value = sqlite3_column_int64(select_, 0);
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return int(value);
}

void SqliteProgressStore::SetInt(std::string_view key, int value) {
  if (!upsert_) return;
  StatementUse use(upsert_);
  if (!BindKey(upsert_, key) || sqlite3_bind_int(upsert_, 2, value) != SQLITE_OK) return;
  StepWrite(upsert_, "set", key);
}

void SqliteProgressStore::DeleteKey(std::string_view key) {
  if (!delete_) return;
  StatementUse use(delete_);
  if (!BindKey(delete_, key)) return;
  StepWrite(delete_, "delete", key);
}

bool SqliteProgressStore::HasKey(std::string_view key) {
  if (!select_) return false;
  StatementUse use(select_);
  return BindKey(select_, key) && sqlite3_step(select_) == SQLITE_ROW;
}

void SqliteProgressStore::Checkpoint() {
  if (!db_ || inMemory_) return;
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  // Busy means a reader in another process holds the log; the data is safe in it meanwhile.
  if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
    Log::Error("store: checkpoint of " + path_ + " failed: " + sqlite3_errmsg(db_));
  }
}

std::string SqliteProgressStore::DefaultPath() {
  namespace fs = std::filesystem;
  fs::path base;
  // Relative values are to be ignored, as the base-directory convention says.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
      const passwd* user = getpwuid(getuid());
      home = user ? user->pw_dir : nullptr;
    }
    base = home && home[0] ? fs::path(home) / ".local" / "share" : fs::current_path();
  }
  return (base / "patrol-town" / "progress.db").string();
}

}  // namespace pt
