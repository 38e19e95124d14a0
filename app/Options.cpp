/*
 * Turns argv into LaunchOptions in one left-to-right pass, then checks the combinations that
 * involve two options. Options with a value fetch it through one shared lambda, numbers are parsed
 * in full and range-checked before they are stored, and the first bad option ends the parse with
 * one message. A repeated option overwrites the earlier value. Options read before a failure stay
 * in the struct, so use it only when ParseOptions returns true.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "app/ArgumentText.h"

namespace pt {
namespace {

// Succeeds only when the whole text is a number: "12x" stops at the x and fails, and so do an
// empty string, a leading space or plus sign, and a value too large for long long. On failure out
// is not written, so callers must test the result before they read it.
bool ParseLong(const std::string& s, long long& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

// The defaults quoted here are typed by hand, so a change to LaunchOptions' initialisers, such as
// 540 by 960 or 1/60, needs the same change here.
const char* UsageText() {
  return "usage: patrol-town [options]\n"
         "  --scene N           start at build index N (default 0, the loader)\n"
         "  --content DIR       the content folder\n"
         "  --store PATH        the progress store (default: in the user's data directory)\n"
         "  --sample NAME       the A/B sample the publisher services answer\n"
         "  --analytics FILE    where analytics events go (default: beside the store)\n"
         "  --device-model TEXT the device model the platform reports\n"
         "  --seed N            the random seed\n"
         "  --headless          no window, fixed frame delta time, as fast as it can\n"
         "  --window WxH        the screen size in pixels (default 540x960)\n"
         "  --dt S              headless frame delta time (default 1/60)\n"
         "  --frames N          run N frames, then quit\n"
         "  --seconds S         run S unscaled seconds, then quit\n"
         "  --input FILE        scripted input, one 'T COMMAND ARGS' line each\n"
         "  --dump-state FILE   write the scene's state as JSON at exit\n"
         "  --log FILE          append the log to FILE\n"
         "  --autopilot         a built-in player walks the officer\n"
         "  --screenshot FILE   after --frames, write the last frame as a PNG and quit\n"
         "  --record FILE       write what the player does as an input script (window)\n"
         "  --store-trace FILE  append 'set|stored KEY VALUE' for each store write (kill tests)\n"
         "  --report DIR        with --autopilot: write DIR/report.json and DIR/balance.png\n";
}

bool ParseOptions(int argc, const char* const* argv, LaunchOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next argument as it stands, even one that starts with dashes. It advances the
    // loop's own i: for "--scene 3" at i = 1 it reads argv[2], and the loop goes on at 3.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--autopilot") {
      o.autopilot = true;
    } else if (arg == "--help" || arg == "-h") {
      // Parsing goes on after help, so a bad option later in the line still fails.
      o.help = true;
    } else if (arg == "--scene") {
      long long n;
      if (!value(v)) return false;
      if (!ParseLong(v, n) || n < 0 || n > 1000) {
        error = "--scene takes a build index, got \"" + ShownArgument(v) + "\"";
        return false;
      }
      o.scene = int(n);
    } else if (arg == "--seed") {
      long long n;
      if (!value(v)) return false;
      if (!ParseLong(v, n) || n < 0) {
        error = "--seed takes a whole number, got \"" + ShownArgument(v) + "\"";
        return false;
      }
      // n is not negative here, so the cast keeps its value.
      o.seed = (unsigned long long)n;
    } else if (arg == "--frames") {
      long long n;
      if (!value(v)) return false;
      if (!ParseLong(v, n) || n < 0) {
        error = "--frames takes a whole number, got \"" + ShownArgument(v) + "\"";
        return false;
      }
      o.frames = n;
    } else if (arg == "--seconds" || arg == "--dt") {
      double d;
      if (!value(v)) return false;
      // The bounds are tested on the double, before --dt is narrowed to float.
      if (!ParseNumber(v, d) || d < 0 ||
          (arg == "--dt" && (d < kMinFrameDelta || d > kLongestFrameDelta))) {
        error = arg + (arg == "--dt" ? " takes seconds from 0.0001 to 10" : " takes seconds") +
                ", got \"" + ShownArgument(v) + "\"";
        return false;
      }
      if (arg == "--dt") {
        o.dt = float(d);
      } else {
        o.seconds = d;
      }
    } else if (arg == "--window") {
      if (!value(v)) return false;
      // "540x960" splits at index 3 into 540 and 960. A second x stays in the height's text and
      // makes ParseLong fail, as does nothing after the x.
      size_t x = v.find('x');
      long long w, h;
      if (x == std::string::npos || !ParseLong(v.substr(0, x), w) ||
          !ParseLong(v.substr(x + 1), h) || w < 16 || h < 16 || w > 16384 || h > 16384) {
        error = "--window takes WIDTHxHEIGHT in pixels, got \"" + ShownArgument(v) + "\"";
        return false;
      }
      o.width = int(w);
      o.height = int(h);
    } else if (arg == "--content") {
      if (!value(o.content)) return false;
    } else if (arg == "--store") {
      if (!value(o.store)) return false;
    } else if (arg == "--sample") {
      if (!value(o.sample)) return false;
    } else if (arg == "--analytics") {
      if (!value(o.analytics)) return false;
    } else if (arg == "--device-model") {
      if (!value(o.deviceModel)) return false;
    } else if (arg == "--input") {
      if (!value(o.input)) return false;
    } else if (arg == "--dump-state") {
      if (!value(o.dumpState)) return false;
    } else if (arg == "--log") {
      if (!value(o.log)) return false;
    } else if (arg == "--screenshot") {
      if (!value(o.screenshot)) return false;
    } else if (arg == "--record") {
      if (!value(o.record)) return false;
    } else if (arg == "--store-trace") {
      if (!value(o.storeTrace)) return false;
    } else if (arg == "--report") {
      if (!value(o.report)) return false;
      // Refused here because the check after the loop reads an empty report as not given.
      if (o.report.empty()) {
        error = "--report takes a folder";
        return false;
      }
    } else {
      error = "unknown option \"" + ShownArgument(arg) + "\" (see --help)";
      return false;
    }
  }
  // Both need the window; headless, nothing would be written.
  if (o.headless && !o.screenshot.empty()) {
    error = "--screenshot needs the window (leave out --headless)";
    return false;
  }
  // Checked after the loop, so --headless may come before or after --record.
  if (o.headless && !o.record.empty()) {
    error = "--record needs the window (a headless run is its own script already)";
    return false;
  }
  // Arrests and calls are the built-in player's counts; nobody else keeps them.
  if (!o.report.empty() && !o.autopilot) {
    error = "--report needs --autopilot (it counts what the built-in player does)";
    return false;
  }
  return true;
}

}  // namespace pt
