#pragma once
// A file's whole text, for tests that read what the program wrote ("" when it is missing).

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace pt::test {

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace pt::test
