#pragma once
// Progress in the browser's own synchronous storage (localStorage): one item a key, the value
// in decimal. setItem has the write in the browser's hands before it returns, so every set the
// game has made survives a killed tab; IndexedDB only promises a write in a later callback, and
// a tab killed before it runs loses the purchase just made.
//
// Storage the page cannot use (a private window, a full quota, items of ours that hold no
// integer) gives one line on the page and a run from memory, as a read-only file does natively.

#include <map>
#include <string>
#include <string_view>

#include "engine/store/ProgressStore.h"

namespace pt {

class WebProgressStore final : public ProgressStore {
 public:
  // Reads every item of ours. Progress the earlier IndexedDB build saved in the store file at
  // legacyPath is copied over once, the first time the browser's storage is used.
  explicit WebProgressStore(const std::string& legacyPath);

  int GetInt(std::string_view key, int defaultValue = 0) override;
  void SetInt(std::string_view key, int value) override;
  void DeleteKey(std::string_view key) override;
  bool HasKey(std::string_view key) override;

  // False once progress lives in memory only.
  bool Persistent() const { return persistent_; }

 private:
  void Migrate(const std::string& legacyPath);
  void Write(std::string_view key, const int* value);
  void Fail(const std::string& why);

  std::map<std::string, int, std::less<>> values_;
  bool persistent_ = true;
};

}  // namespace pt
