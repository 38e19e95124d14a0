#pragma once

// Reading the words of a command line or an input script, and repeating them in an error line.

#include <cmath>
#include <cstdlib>
#include <string>

namespace pt {

// The longest piece of an argument that an error line repeats.
inline constexpr size_t kShownArgument = 60;

// An argument as an error line repeats it: cut short.
inline std::string ShownArgument(const std::string& s) {
  return s.size() <= kShownArgument ? s : s.substr(0, kShownArgument - 3) + "...";
}

// A finite number written whole, with nothing before or after it.
inline bool ParseNumber(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace pt
