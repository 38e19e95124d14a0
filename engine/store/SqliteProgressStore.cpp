#include "engine/store/SqliteProgressStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace pt {
namespace {

constexpr const char* kMemory = ":memory:";
// The log is folded in when it holds this many pages, and looked at this often regardless.
constexpr int kWakeFrames = 64;
constexpr auto kCheckpointInterval = std::chrono::milliseconds(500);
// A log started afresh is cut back to this size, so the file stays small as well.
constexpr const char* kLogSizeLimit = "PRAGMA journal_size_limit=1048576";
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

bool IsLocked(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string SecondsText(std::chrono::milliseconds t) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", double(t.count()) / 1000.0);
  return text;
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
#ifndef __EMSCRIPTEN__  // renameat2 is Linux's own
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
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

// Every row of the progress table of a file opened read-only and immutable (nothing is
// created beside it); empty if it has none or cannot be read.
std::vector<std::pair<std::string, sqlite3_int64>> ReadOnlyRows(const std::string& path) {
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || std::strchr("/-_.~", c)) {
      uri += char(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    }
  }
  uri += "?mode=ro&immutable=1";
  std::vector<std::pair<std::string, sqlite3_int64>> rows;
  sqlite3* db = nullptr;
  sqlite3_stmt* all = nullptr;
  if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
          SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT key, value FROM progress", -1, &all, nullptr) == SQLITE_OK) {
    while (sqlite3_step(all) == SQLITE_ROW) {
      const unsigned char* key = sqlite3_column_text(all, 0);
      if (key) rows.emplace_back(reinterpret_cast<const char*>(key), sqlite3_column_int64(all, 1));
    }
  }
  sqlite3_finalize(all);
  sqlite3_close(db);
  return rows;
}

// A record of path.held: key length, kind (1 set, 0 delete), value, key, then a check over all
// of it, so that a record cut short or garbled ends the replay instead of storing nonsense.
constexpr size_t kHeldHead = 4 + 1 + 4;
constexpr uint32_t kMaxHeldKey = 4096;

uint32_t HeldCheck(const char* data, size_t size) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (size_t i = 0; i < size; ++i) hash = (hash ^ uint8_t(data[i])) * 16777619u;
  return hash;
}

std::string HeldRecord(std::string_view key, std::optional<int> value) {
  std::string record(kHeldHead, '\0');
  uint32_t size = uint32_t(key.size());
  int32_t number = value.value_or(0);
  std::memcpy(record.data(), &size, 4);
  record[4] = value ? 1 : 0;
  std::memcpy(record.data() + 5, &number, 4);
  record.append(key);
  uint32_t check = HeldCheck(record.data(), record.size());
  record.append(reinterpret_cast<const char*>(&check), 4);
  return record;
}

// The sets in bytes, oldest first, up to the first record that does not read whole.
std::vector<std::pair<std::string, std::optional<int>>> HeldRecords(const std::string& bytes) {
  std::vector<std::pair<std::string, std::optional<int>>> records;
  size_t at = 0;
  while (bytes.size() - at >= kHeldHead + 4) {
    uint32_t size = 0, check = 0;
    int32_t number = 0;
    std::memcpy(&size, bytes.data() + at, 4);
    if (size > kMaxHeldKey || bytes.size() - at < kHeldHead + size + 4) break;
    std::memcpy(&check, bytes.data() + at + kHeldHead + size, 4);
    if (check != HeldCheck(bytes.data() + at, kHeldHead + size) || uint8_t(bytes[at + 4]) > 1)
      break;
    std::memcpy(&number, bytes.data() + at + 5, 4);
    records.emplace_back(bytes.substr(at + kHeldHead, size),
                         bytes[at + 4] ? std::optional<int>(number) : std::nullopt);
    at += kHeldHead + size + 4;
  }
  return records;
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

}  // namespace

SqliteProgressStore::SqliteProgressStore(std::string path, const char* vfs,
                                         std::chrono::milliseconds openWait)
    : path_(std::move(path)), vfs_(vfs), openWait_(openWait) {
  if (path_ != kMemory) {
    std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  }
  std::string why;
  // A file we may not write: SQLite would open it read-only and fail every set (or, in WAL
  // mode without its shared-memory file, not open it at all).
  bool readOnly = path_ != kMemory && Exists(path_) && access(path_.c_str(), W_OK) != 0;
  bool ours = readOnly || path_ == kMemory || LockForThisGame();
  OpenResult result = !ours      ? OpenResult::Busy
                      : readOnly ? OpenResult::ReadOnly
                                 : Open(path_, &why);
  if (result == OpenResult::Busy) {
    // Read nothing, write nothing: a run from an empty store would overwrite the player's.
    Close();
    if (refused_.empty())
      refused_ = "is locked by another program (waited " + SecondsText(openWait_) +
                 " s); try again when it is free";
    persistent_ = false;
    if (Open(kMemory, &why) != OpenResult::Ok) Close();
    return;
  }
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
  if (result == OpenResult::ReadOnly) {
    // The player keeps what the file holds for this run; nothing of it can be saved.
    Close();
    std::vector<std::pair<std::string, sqlite3_int64>> rows = ReadOnlyRows(path_);
    Log::Warning("store: " + path_ + " is read-only; progress of this run will not be saved");
    persistent_ = false;
    if (Open(kMemory, &why) == OpenResult::Ok) {
      for (const auto& [key, value] : rows) {
        StatementUse use(upsert_);
        if (BindKey(upsert_, key) && sqlite3_bind_int64(upsert_, 2, value) == SQLITE_OK)
          sqlite3_step(upsert_);
      }
      return;
    }
    result = OpenResult::Failed;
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
    return;
  }
  if (inMemory_) return;
  OpenHeldLog();
  // Load time, before any gameplay: fold the log in and start it afresh, so that the first set
  // of the run appends to a started log instead of syncing a new one.
  CheckpointNow();
  RestartLog(db_);
  StartCheckpointThread();
}

SqliteProgressStore::~SqliteProgressStore() {
  StopCheckpointThread();
  if (!CheckpointNow() && persistent_ && !lossReported_) {
    Log::Error("store: " + std::to_string(Pending()) + " progress values could not be saved to " +
               path_);
  }
  Close();
  if (heldFd_ >= 0) {
    // Everything it held is in the file now: a clean close leaves no held log behind.
    if (!heldLogged_) unlink((path_ + ".held").c_str());
    ::close(heldFd_);
  }
  // Only now: the lock outlives every write of this store.
  if (lockFd_ >= 0) ::close(lockFd_);
}

bool SqliteProgressStore::LockForThisGame() {
  std::string lockPath = path_ + ".lock";
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A folder we cannot write in: SQLite says what it makes of the file itself.
  if (fd < 0) return true;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) {
      ::close(fd);
      return true;  // no advisory locks here (some network file systems): go on without one
    }
    char text[24] = {};
    ssize_t got = pread(fd, text, sizeof text - 1, 0);
    long pid = got > 0 ? std::strtol(text, nullptr, 10) : 0;
    ::close(fd);
    refused_ = "is in use by another game" +
               (pid > 0 ? " (process " + std::to_string(pid) + ")" : std::string()) +
               "; close that one first";
    return false;
  }
  // The holder's process id, for the refusal of the next one; the lock itself is the flock.
  std::string pid = std::to_string(getpid()) + "\n";
  if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) < 0) {
    // Only the process id in the refusal is lost.
  }
  lockFd_ = fd;
  return true;
}

int SqliteProgressStore::WaitAtOpen() {
  auto now = std::chrono::steady_clock::now();
  if (!openWaitReported_) {
    openWaitReported_ = true;
    openWaitStart_ = now;
    Log::Warning("store: " + path_ + " is locked by another program; waiting up to " +
                 SecondsText(openWait_) + " s for it");
  }
  if (now - openWaitStart_ >= openWait_) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return 1;
}

SqliteProgressStore::OpenResult SqliteProgressStore::Open(const std::string& path,
                                                          std::string* why) {
  inMemory_ = path == kMemory;
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           inMemory_ ? nullptr : vfs_);
  if (rc != SQLITE_OK) {
    *why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return IsBrokenFile(rc) ? OpenResult::Broken : OpenResult::Failed;
  }
  sqlite3_extended_result_codes(db_, 1);
  // Opening may wait out another program's lock; once open, the game thread never waits on
  // one: a set that meets it is held back instead.
  sqlite3_busy_handler(
      db_, [](void* self, int) { return static_cast<SqliteProgressStore*>(self)->WaitAtOpen(); },
      this);
  auto failed = [](int code) {
    return IsBrokenFile(code) ? OpenResult::Broken
           : IsLocked(code)   ? OpenResult::Busy
                              : OpenResult::Failed;
  };

  // The first read of the file: garbage and torn pages show up here, before anything writes.
  bool healthy = true;
  rc = EachRow(db_, "PRAGMA quick_check", [&](const char* text) {
    healthy = healthy && text && std::strcmp(text, "ok") == 0;
  });
  if (rc != SQLITE_OK) {
    *why = sqlite3_errmsg(db_);
    return failed(rc);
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
    return failed(rc);
  }
  if (!hasProgress && hasOther) {
    *why = "a database without a progress table";
    return OpenResult::Broken;
  }

  // SQLite opens a file it may not write read-only, and every set would then fail.
  if (!inMemory_ && sqlite3_db_readonly(db_, "main") == 1) {
    if (!hasProgress) {
      *why = "the file is read-only";
      return OpenResult::Failed;
    }
    return OpenResult::ReadOnly;
  }
  // An existing progress must take our statements before anything writes to the file: a
  // plain error means another shape (no unique key, other columns, a view, an index).
  if (hasProgress) {
    if (rc = Prepare(why); rc != SQLITE_OK) {
      return (rc & 0xff) == SQLITE_ERROR ? OpenResult::Broken : failed(rc);
    }
  }
  if (!inMemory_) {
    std::string mode;
    rc =
        EachRow(db_, "PRAGMA journal_mode=WAL", [&](const char* text) { mode = text ? text : ""; });
    if (IsLocked(rc)) return OpenResult::Busy;
    if (mode != "wal") {
      Log::Warning("store: " + path + " cannot use a write-ahead log (journal mode \"" + mode +
                   "\"): " + sqlite3_errmsg(db_));
    }
  }
  // synchronous is per connection, so it is set on every open.
  if (Exec("PRAGMA synchronous=NORMAL", why) != SQLITE_OK ||
      Exec("PRAGMA wal_autocheckpoint=0", why) != SQLITE_OK ||
      Exec(kLogSizeLimit, why) != SQLITE_OK) {
    return OpenResult::Failed;
  }
  if (!hasProgress) {
    if (rc = Exec(kCreateTable, why); rc == SQLITE_OK) rc = Prepare(why);
    if (rc != SQLITE_OK) return failed(rc);
  }
  sqlite3_busy_timeout(db_, 0);
  if (!inMemory_) {
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3*, const char*, int frames) {
          auto* store = static_cast<SqliteProgressStore*>(self);
          store->logFrames_ = frames;
          if (frames >= kWakeFrames) store->Wake();
          return SQLITE_OK;
        },
        this);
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

void SqliteProgressStore::OpenHeldLog() {
  std::string held = path_ + ".held";
  heldFd_ = ::open(held.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (heldFd_ < 0) return;  // sets then wait out a fold instead
  std::string bytes;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(heldFd_, buffer, sizeof buffer)) > 0) bytes.append(buffer, size_t(n));
  std::lock_guard<std::mutex> lock(pendingMutex_);
  for (auto& [key, value] : HeldRecords(bytes)) pending_.insert_or_assign(key, Held{value, true});
  // Left as it is until what it holds is written (a cut record at its end included: the next
  // record appended after it would not be read, so it goes once the file takes the rest).
  heldLogged_ = !bytes.empty();
}

void SqliteProgressStore::EmptyHeldLog() {
  if (heldLogged_ && ftruncate(heldFd_, 0) == 0) heldLogged_ = false;
}

bool SqliteProgressStore::HoldAcknowledged(std::string_view key, std::optional<int> value) {
  std::lock_guard<std::mutex> lock(pendingMutex_);
  if (heldFd_ < 0) return false;
  if (observer_ && value) observer_(key, *value, false);
  if (!WriteAll(heldFd_, HeldRecord(key, value))) return false;
  heldLogged_ = true;
  pending_.insert_or_assign(std::string(key), Held{value, true});
  if (observer_ && value) observer_(key, *value, true);
  return true;
}

void SqliteProgressStore::Write(std::string_view key, std::optional<int> value) {
  if (!upsert_) return;
  auto hold = [&] {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    pending_.insert_or_assign(std::string(key), Held{value, false});
  };
  // A set must be committed before it returns, or a kill could lose it. The checkpoint thread
  // holds the file while it folds the log in and syncs; meanwhile a set is committed to the
  // held log instead, so the game never waits on the disk.
  std::unique_lock<std::mutex> writing(write_, std::try_to_lock);
  if (!writing.owns_lock()) {
    if (HoldAcknowledged(key, value)) return;
    writing.lock();  // no held log to write to: rather wait than lose the set
  }
  if (!WritePending(upsert_, delete_)) {
    hold();
    return;
  }
  sqlite3_stmt* statement = value ? upsert_ : delete_;
  StatementUse use(statement);
  // Until the write is done, the next read asks the file again.
  Forget(key);
  if (!BindKey(statement, key) || (value && sqlite3_bind_int(statement, 2, *value) != SQLITE_OK)) {
    return;
  }
  if (observer_ && value) observer_(key, *value, false);
  int rc = sqlite3_step(statement);
  if (rc == SQLITE_DONE) {
    Remember(key, value);
    if (observer_ && value) observer_(key, *value, true);
    return;
  }
  // Locked or full, the value stays the one the game reads and is written when the file takes
  // it: a purchase whose write failed must still read as made.
  hold();
  ReportTrouble(rc);
  Wake();
}

void SqliteProgressStore::ReportTrouble(int code) {
  if (troubleReported_) return;
  troubleReported_ = true;
  if (IsLocked(code)) {
    Log::Warning("store: " + path_ + " is locked by another program; progress is kept and " +
                 "written when it is free");
  } else {
    Log::Warning("store: cannot save progress to " + path_ + " (" + sqlite3_errstr(code) +
                 "); it is kept and written as soon as the file takes it");
  }
}

bool SqliteProgressStore::WritePending(sqlite3_stmt* upsert, sqlite3_stmt* remove) {
  std::map<std::string, Held, std::less<>> held;
  {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    if (pending_.empty()) {
      EmptyHeldLog();
      return true;
    }
    held = pending_;
  }
  for (const auto& [key, entry] : held) {
    const std::optional<int>& value = entry.value;
    sqlite3_stmt* statement = value ? upsert : remove;
    StatementUse use(statement);
    if (!BindKey(statement, key) || (value && sqlite3_bind_int(statement, 2, *value) != SQLITE_OK))
      continue;
    // A set from the held log was acknowledged when it was logged; it is not told twice.
    bool tell = observer_ && value && !entry.acknowledged;
    if (tell) observer_(key, *value, false);
    int rc = sqlite3_step(statement);
    // Held on for the next round: what fails one key fails the others too (a lock, no space).
    if (rc != SQLITE_DONE) {
      ReportTrouble(rc);
      return false;
    }
    if (tell) observer_(key, *value, true);
    // A newer value set meanwhile stays held for the next round.
    std::lock_guard<std::mutex> lock(pendingMutex_);
    auto it = pending_.find(key);
    if (it != pending_.end() && it->second.value == value) pending_.erase(it);
    // What the file holds now: the value read before it was held back is out of date.
    known_.insert_or_assign(key, value);
  }
  std::lock_guard<std::mutex> lock(pendingMutex_);
  // All of the held log is in the file: emptied here, under the lock a set logs under, so that
  // no set logged meanwhile is cut off with it.
  if (pending_.empty()) EmptyHeldLog();
  if (pending_.empty() && troubleReported_) {
    troubleReported_ = false;
    Log::Info("store: " + path_ + " takes progress again; what was held back is written");
  }
  return pending_.empty();
}

size_t SqliteProgressStore::Flush(std::chrono::milliseconds wait) {
  if (CheckpointNow()) return 0;
  Log::Warning("store: waiting up to " + SecondsText(wait) + " s to save " +
               std::to_string(Pending()) + " progress values to " + path_);
  auto deadline = std::chrono::steady_clock::now() + wait;
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    bool written;
    {
      std::lock_guard<std::mutex> writing(write_);
      written = WritePending(upsert_, delete_);
    }
    // Folded in once, when all is written: a failing fold every round would say so every round.
    if (written) {
      CheckpointNow();
      return 0;
    }
  }
  size_t lost = Pending();
  lossReported_ = true;
  Log::Error("store: " + std::to_string(lost) + " progress values could not be saved to " + path_);
  return lost;
}

size_t SqliteProgressStore::Pending() const {
  std::lock_guard<std::mutex> lock(pendingMutex_);
  return pending_.size();
}

void SqliteProgressStore::Remember(std::string_view key, std::optional<int> value) {
  std::lock_guard<std::mutex> lock(pendingMutex_);
  known_.insert_or_assign(std::string(key), value);
}

void SqliteProgressStore::Forget(std::string_view key) {
  std::lock_guard<std::mutex> lock(pendingMutex_);
  if (auto it = known_.find(key); it != known_.end()) known_.erase(it);
}

int SqliteProgressStore::GetInt(std::string_view key, int defaultValue) {
  {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    if (auto it = pending_.find(key); it != pending_.end())
      return it->second.value.value_or(defaultValue);
    if (auto it = known_.find(key); it != known_.end()) return it->second.value_or(defaultValue);
  }
  if (!select_) return defaultValue;
  StatementUse use(select_);
  if (!BindKey(select_, key)) return defaultValue;
  int rc = sqlite3_step(select_);
  if (rc == SQLITE_DONE) {
    Remember(key, std::nullopt);
    return defaultValue;
  }
  if (rc != SQLITE_ROW) {
    Log::Error("store: cannot read \"" + std::string(key) + "\" from " + path_ + ": " +
               sqlite3_errmsg(db_));
    return defaultValue;
  }
  int type = sqlite3_column_type(select_, 0);
  if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) return defaultValue;
  // Another client may have stored a wider number; keep it in range instead of wrapping.
  sqlite3_int64 wide = sqlite3_column_int64(select_, 0);
  int value = int(std::clamp<sqlite3_int64>(wide, std::numeric_limits<int>::min(),
                                            std::numeric_limits<int>::max()));
  Remember(key, value);
  return value;
}

void SqliteProgressStore::SetInt(std::string_view key, int value) {
  Write(key, value);
}

void SqliteProgressStore::DeleteKey(std::string_view key) {
  Write(key, std::nullopt);
}

bool SqliteProgressStore::HasKey(std::string_view key) {
  {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    if (auto it = pending_.find(key); it != pending_.end()) return it->second.value.has_value();
    if (auto it = known_.find(key); it != known_.end()) return it->second.has_value();
  }
  if (!select_) return false;
  StatementUse use(select_);
  return BindKey(select_, key) && sqlite3_step(select_) == SQLITE_ROW;
}

void SqliteProgressStore::Checkpoint() {
  Wake();
}

bool SqliteProgressStore::CheckpointNow() {
  if (!db_) return true;
  std::lock_guard<std::mutex> writing(write_);
  bool written = WritePending(upsert_, delete_);
  if (inMemory_) return written;
  // Not a gameplay moment: this may wait out the checkpoint thread's fold.
  sqlite3_busy_timeout(db_, 1000);
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  sqlite3_busy_timeout(db_, 0);
  // Busy means a reader in another process holds the log; the data is safe in it meanwhile.
  if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
    Log::Error("store: checkpoint of " + path_ + " failed: " + sqlite3_errmsg(db_));
  }
  if (rc == SQLITE_OK) logFrames_ = 0;
  return written;
}

bool SqliteProgressStore::RestartLog(sqlite3* db) {
  // Rewriting the schema cookie's neighbour, user_version, with its own value is a real write
  // of page 1 that changes nothing: the writer that finds the log folded in starts it afresh.
  int version = 0;
  EachRow(db, "PRAGMA user_version",
          [&](const char* text) { version = text ? std::atoi(text) : 0; });
  std::string sql = "PRAGMA user_version=" + std::to_string(version);
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

void SqliteProgressStore::Wake() {
  {
    std::lock_guard<std::mutex> lock(wakeMutex_);
    wakeRequested_ = true;
  }
  wake_.notify_one();
}

void SqliteProgressStore::StartCheckpointThread() {
#ifndef __EMSCRIPTEN__  // the web build has no threads: the log is folded in at the next load
  checkpointer_ = std::thread([this] { CheckpointLoop(); });
#endif
}

void SqliteProgressStore::StopCheckpointThread() {
  if (!checkpointer_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(wakeMutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  checkpointer_.join();
}

void SqliteProgressStore::CheckpointLoop() {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, vfs_) != SQLITE_OK ||
      sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(db, kLogSizeLimit, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, kUpsert, -1, &upsert, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, kDelete, -1, &remove, nullptr) != SQLITE_OK) {
    Log::Warning("store: no checkpoint connection to " + path_ + " (" + sqlite3_errmsg(db) +
                 "); the log is folded in at exit only");
  } else {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 0);
    std::unique_lock<std::mutex> lock(wakeMutex_);
    while (!stopping_) {
      wake_.wait_for(lock, kCheckpointInterval, [this] { return wakeRequested_ || stopping_; });
      wakeRequested_ = false;
      if (stopping_) break;
      lock.unlock();
      // Only our own restart frame in the log: folding it in would make the game's next set the
      // one that starts the log.
      if (logFrames_ > 1 || Pending() > 0) {
        // With sets held off, so that none can come between the fold and the restart and
        // become the write that starts the log (and syncs). The log is small: this is short.
        int frames = 0, folded = 0;
        std::lock_guard<std::mutex> writing(write_);
        int rc =
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &folded);
        if (rc == SQLITE_OK && frames > 0 && folded == frames && RestartLog(db)) logFrames_ = 1;
        WritePending(upsert, remove);
      }
      lock.lock();
    }
  }
  sqlite3_finalize(upsert);
  sqlite3_finalize(remove);
  sqlite3_close(db);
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
