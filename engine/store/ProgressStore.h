#pragma once
// The persistent integer store: the progress that survives a restart is a handful of signed
// 32-bit integers under string keys. Main thread only.

#include <string_view>

namespace pt {

class ProgressStore {
 public:
  virtual ~ProgressStore() = default;

  // The stored value, or defaultValue when the key is absent or cannot be read.
  virtual int GetInt(std::string_view key, int defaultValue = 0) = 0;
  // Stores value under key; written for good before it returns.
  virtual void SetInt(std::string_view key, int value) = 0;
  // Removes key; a later GetInt returns the default. Absent keys are fine.
  virtual void DeleteKey(std::string_view key) = 0;
  virtual bool HasKey(std::string_view key) = 0;
  // A safe point (load, pause, quit) to fold pending writes into the main file.
  virtual void Checkpoint() {}
};

}  // namespace pt
