#pragma once
// A file's whole text, for tests that read what the program wrote ("" when it is missing).

#include <cstdlib>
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

// The repository's root, where the content is: ctest names it for every test.
inline std::string SourceDir() {
  const char* dir = std::getenv("PT_SOURCE_DIR");
  return dir ? dir : ".";
}

}  // namespace pt::test
