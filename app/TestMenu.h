#pragma once
// The development test menu: the loader's TestScenes 0 to 7, so a tester reaches every scene
// from the loader as a test build's loader buttons would. A choice made in another scene goes
// back to the loader first; its first frame takes the choice, before its own decision is due.

#include "engine/core/Runtime.h"

namespace pt {

class TestMenu {
 public:
  explicit TestMenu(Runtime& runtime);
  ~TestMenu();
  TestMenu(const TestMenu&) = delete;
  TestMenu& operator=(const TestMenu&) = delete;

  // Takes entry i (0 to kEntries - 1) to the loader's TestScenes; other numbers do nothing.
  void Choose(int i);
  // What entry i loads, for its control.
  static const char* Label(int i);
  static constexpr int kEntries = 8;
  static constexpr int kLoader = 0;  // the loader's build index

 private:
  void BeforeFrame();

  Runtime& runtime_;
  int hook_ = -1;
  int pending_ = -1;  // the entry waiting for the loader
};

}  // namespace pt
