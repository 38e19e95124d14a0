#pragma once
// The progress store on SQLite: one table progress(key, value) that any sqlite3 client can read.
// Every set is its own committed write in WAL mode, so a killed process loses nothing (with
// synchronous=NORMAL a power cut may lose the latest sets, never the file's consistency). A set
// never syncs the disk: a second connection on its own thread folds the log into the file with
// passive checkpoints and starts the log afresh (the one write that syncs), every 64 pages or
// half second, so the log stays small. A set that comes during that fold never waits for it:
// it is appended to path.held (one plain write, which a kill cannot undo, as a commit to the
// log is), read back from memory, and written to the file right after the fold; an open
// replays what a killed run left there.
// A set that fails (another program's lock, a full disk) never waits and is never dropped: it is
// kept in memory, read back from there, and written as soon as the file takes it, with one
// line when saving starts failing and one when it recovers. One game uses a store at a time:
// it holds an advisory lock on path.lock, which the kernel drops however the process ends.
// The game is then the file's one writer, so a key is read from the file once and then
// answered from memory.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "engine/store/ProgressStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pt {

class SqliteProgressStore final : public ProgressStore {
 public:
  // Opens or creates the store at path (its folder too); ":memory:" keeps it in memory.
  // A file that is not a valid store is moved aside to path.broken-N, reported, and replaced by
  // a fresh store. A file that cannot be opened at all is reported and this run's progress
  // lives in memory (Persistent() is false); so does a read-only file, starting from what it
  // holds, with one warning. vfs names an SQLite VFS (tests), null for the default.
  //
  // A file another program has locked is waited for up to openWait (one line says so), then
  // read. A store another game holds, or one still locked after the wait, is refused: nothing
  // is read or written, Refused() is true and RefusedWhy() says why in a few words.
  explicit SqliteProgressStore(std::string path, const char* vfs = nullptr,
                               std::chrono::milliseconds openWait = kOpenWait);
  ~SqliteProgressStore() override;
  SqliteProgressStore(const SqliteProgressStore&) = delete;
  SqliteProgressStore& operator=(const SqliteProgressStore&) = delete;

  int GetInt(std::string_view key, int defaultValue = 0) override;
  void SetInt(std::string_view key, int value) override;
  void DeleteKey(std::string_view key) override;
  bool HasKey(std::string_view key) override;
  // Asks the checkpoint thread to fold the log into the file now; returns at once.
  void Checkpoint() override;
  // Writes what a lock held back and folds the whole log into the file, on this thread. For
  // the end of a run and for tests; false when a lock still holds something back.
  bool CheckpointNow();
  // Sets that a lock or a failing file is holding back in memory.
  size_t Pending() const;
  // For the end of a run: writes what is held back, retrying for up to wait while the file
  // refuses it (one line says so). Returns how many values could not be saved, and says so.
  size_t Flush(std::chrono::milliseconds wait = kExitWait);

  // Another game holds the store, or a lock outlasted the wait: this run must not start.
  bool Refused() const { return !refused_.empty(); }
  const std::string& RefusedWhy() const { return refused_; }

  static constexpr std::chrono::milliseconds kOpenWait{5000};
  static constexpr std::chrono::milliseconds kExitWait{5000};

  const std::string& Path() const { return path_; }
  // False when the file could not be opened and progress is kept in memory only.
  bool Persistent() const { return persistent_; }

  // Told of each write: before it (committed false) and once it is committed (true), from the
  // thread that writes it. For kill tests that compare the file with what was acknowledged.
  using WriteObserver = std::function<void(std::string_view key, int value, bool committed)>;
  void SetWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }

  // $XDG_DATA_HOME/patrol-town/progress.db, else ~/.local/share/patrol-town/progress.db.
  static std::string DefaultPath();

 private:
  enum class OpenResult { Ok, Broken, Failed, ReadOnly, Busy };
  // The one-game lock on path.lock; false (and refused_ set) when another game holds it.
  bool LockForThisGame();
  // Says once that saving fails, for why (the file's error); caller holds write_.
  void ReportTrouble(int code);
  // The busy handler while opening: waits out another program's lock, up to openWait_.
  int WaitAtOpen();
  OpenResult Open(const std::string& path, std::string* why);
  // Starts the log afresh on db (one small write, the one that syncs); false if locked.
  static bool RestartLog(sqlite3* db);
  // Writes the held-back sets through statement upsert/remove; caller holds write_.
  bool WritePending(sqlite3_stmt* upsert, sqlite3_stmt* remove);
  // Opens path.held and holds back (acknowledged) what a killed run left in it.
  void OpenHeldLog();
  // Once nothing is held back: empties path.held; caller holds pendingMutex_.
  void EmptyHeldLog();
  // Appends a set to path.held and holds it back as acknowledged; false if it cannot.
  bool HoldAcknowledged(std::string_view key, std::optional<int> value);
  // One set or delete (value empty), held back if the file is locked.
  void Write(std::string_view key, std::optional<int> value);
  void Remember(std::string_view key, std::optional<int> value);
  void Forget(std::string_view key);
  void CheckpointLoop();
  void Wake();
  void StartCheckpointThread();
  void StopCheckpointThread();
  // Prepares the three statements; returns the SQLite code, and why on failure.
  int Prepare(std::string* why);
  void Close();
  // Runs sql with no result rows wanted; returns the SQLite code, and why on failure.
  int Exec(const char* sql, std::string* why);

  std::string path_;
  const char* vfs_ = nullptr;
  WriteObserver observer_;
  bool persistent_ = true;
  bool inMemory_ = false;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;

  // Held by whoever writes: a set, or the checkpoint thread for its final fold and restart.
  std::mutex write_;
  mutable std::mutex pendingMutex_;
  struct Held {
    std::optional<int> value;   // empty: deleted
    bool acknowledged = false;  // in path.held: the set already counts as committed
  };
  std::map<std::string, Held, std::less<>> pending_;
  int heldFd_ = -1;          // path.held, open for appending while the store is ours
  bool heldLogged_ = false;  // path.held holds records not yet in the file
  // Keys as last read from the file or written to it (empty value: no row).
  std::map<std::string, std::optional<int>, std::less<>> known_;
  bool troubleReported_ = false;  // one line when saving starts failing, one when it recovers
  bool lossReported_ = false;     // Flush has said what could not be saved
  std::chrono::milliseconds openWait_;
  std::chrono::steady_clock::time_point openWaitStart_;
  bool openWaitReported_ = false;
  int lockFd_ = -1;  // path.lock, held for the store's life
  std::string refused_;
  std::atomic<int> logFrames_{0};  // frames in the log after the latest commit

  std::thread checkpointer_;
  std::mutex wakeMutex_;
  std::condition_variable wake_;
  bool wakeRequested_ = false;
  bool stopping_ = false;
};

}  // namespace pt
