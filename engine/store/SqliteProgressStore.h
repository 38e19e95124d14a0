#pragma once
// The progress store on SQLite: one table progress(key, value) that any sqlite3 client can read.
// Every set is its own committed write in WAL mode, so a killed process loses nothing; automatic
// checkpoints are off and Checkpoint() runs at the safe points instead, so no set waits on one.

#include <string>
#include <string_view>

#include "engine/store/ProgressStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pt {

class SqliteProgressStore final : public ProgressStore {
 public:
  // Opens or creates the store at path (its folder too); ":memory:" keeps it in memory.
  // A file that is not a valid store is moved aside to path.broken-N, reported, and replaced by
  // a fresh store. A file that cannot be opened at all is reported and this run's progress
  // lives in memory (Persistent() is false).
  explicit SqliteProgressStore(std::string path);
  ~SqliteProgressStore() override;
  SqliteProgressStore(const SqliteProgressStore&) = delete;
  SqliteProgressStore& operator=(const SqliteProgressStore&) = delete;

  int GetInt(std::string_view key, int defaultValue = 0) override;
  void SetInt(std::string_view key, int value) override;
  void DeleteKey(std::string_view key) override;
  bool HasKey(std::string_view key) override;
  // Folds the write-ahead log into the database file and truncates it.
  void Checkpoint() override;

  const std::string& Path() const { return path_; }
  // False when the file could not be opened and progress is kept in memory only.
  bool Persistent() const { return persistent_; }

  // $XDG_DATA_HOME/patrol-town/progress.db, else ~/.local/share/patrol-town/progress.db.
  static std::string DefaultPath();

 private:
  enum class OpenResult { Ok, Broken, Failed };
  OpenResult Open(const std::string& path, std::string* why);
  // Prepares the three statements; returns the SQLite code, and why on failure.
  int Prepare(std::string* why);
  void Close();
  // Runs sql with no result rows wanted; returns the SQLite code, and why on failure.
  int Exec(const char* sql, std::string* why);
  // Steps a bound statement that returns no rows, then resets it; logs failures.
  void StepWrite(sqlite3_stmt* statement, const char* what, std::string_view key);

  std::string path_;
  bool persistent_ = true;
  bool inMemory_ = false;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
};

}  // namespace pt
