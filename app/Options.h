#pragma once
// The command line of patrol-town. These names are kept stable: tests and tools rely on them.

#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace pt {

// The shortest headless frame: below it a run of any length takes forever to advance.
inline constexpr double kMinFrameDelta = 1e-4;
// The longest: past it the fixed-step accumulator no longer shrinks and a run never ends.
inline constexpr double kLongestFrameDelta = 10;

struct LaunchOptions {
  int scene = 0;                  // --scene N: the build index to start at
  std::string content;            // --content DIR
  std::string store;              // --store PATH (default: the user's data directory)
  std::string sample;             // --sample NAME: the A/B sample the publisher answers
  std::string analytics;          // --analytics FILE (default: beside the store)
  std::string deviceModel;        // --device-model TEXT
  unsigned long long seed = 1;    // --seed N
  bool headless = false;          // --headless
  int width = 540, height = 960;  // --window WxH
  float dt = 1.0f / 60.0f;        // --dt S (headless frame delta)
  long long frames = -1;          // --frames N, then quit
  double seconds = -1;            // --seconds S (unscaled), then quit
  std::string input;              // --input FILE: a scripted input
  std::string dumpState;          // --dump-state FILE at exit
  std::string log;                // --log FILE
  bool autopilot = false;         // --autopilot
  std::string screenshot;         // --screenshot FILE (window mode, after --frames)
  std::string record;             // --record FILE: what the player did, as an input script
  std::string storeTrace;         // --store-trace FILE: each store write, before and committed
  std::string report;             // --report DIR: the run's economy, as report.json and a plot
  bool help = false;
};

// Fills options from argv; false with one line in error for a bad option.
bool ParseOptions(int argc, const char* const* argv, LaunchOptions& options, std::string& error);
const char* UsageText();

}  // namespace pt
