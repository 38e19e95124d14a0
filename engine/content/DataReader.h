#pragma once
// Checked reading of our small data files (materials, animation graphs). Every fault names the
// file and the JSON pointer of the value at fault; the first fault wins, so the caller can read
// on and check Ok() once, and a broken file is rejected whole, never half-used.

#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace pt {

// The deepest nesting of arrays and objects a data file may have; deeper is refused before
// parsing, so no reader or printer of the value recurses without bound.
inline constexpr int kMaxJsonDepth = 200;

// Parses JSON text. On failure returns false with why set to one short line: a bad token, a
// number beyond double range, nesting deeper than kMaxJsonDepth.
bool ParseJsonText(std::string_view text, Json& out, std::string& why, bool comments = false);

// Reads and parses a JSON file. On failure returns false and sets error to "path: what".
bool ReadJsonFile(const std::string& path, Json& out, std::string& error);

// The place of a value in a file: ptr / "objects" / 12 / "components" (RFC 6901, so "~" and
// "/" in keys read "~0" and "~1").
using JsonPointer = nlohmann::json_pointer<std::string>;

// "file: /pointer: what", the one form every data and content fault takes ("/" for the root).
std::string FileError(std::string_view file, const JsonPointer& at, std::string_view what);

class DataReader {
 public:
  explicit DataReader(std::string file) : file_(std::move(file)) {}

  bool Ok() const { return error_.empty(); }
  // "file: /pointer: what", or empty while nothing has failed.
  const std::string& Error() const { return error_; }
  const std::string& File() const { return file_; }

  // Records a fault (only the first is kept). Always returns false.
  bool Fail(const JsonPointer& at, std::string_view what);
  // Records "expected <kind>, got <value>", worded as the scene loader words it.
  bool Expected(const JsonPointer& at, std::string_view kind, const Json& got);

  bool ExpectObject(const Json& value, const JsonPointer& at);
  bool ExpectArray(const Json& value, const JsonPointer& at);
  // A member of obj that must be there; nullptr (and a fault) if it is missing.
  const Json* Member(const Json& obj, std::string_view key, const JsonPointer& at);
  // Rejects members outside allowed: a misspelt key in a data file should not pass silently.
  bool OnlyKeys(const Json& obj, const JsonPointer& at,
                std::initializer_list<std::string_view> allowed);

  // Optional members: a missing key leaves out as it was; a value of the wrong kind is a fault.
  bool Read(const Json& obj, std::string_view key, const JsonPointer& at, float& out);
  bool Read(const Json& obj, std::string_view key, const JsonPointer& at, int& out);
  bool Read(const Json& obj, std::string_view key, const JsonPointer& at, bool& out);
  bool Read(const Json& obj, std::string_view key, const JsonPointer& at, std::string& out);
  // A colour in any form a scene file takes ("#rrggbb", [r, g, b, a]...).
  bool Read(const Json& obj, std::string_view key, const JsonPointer& at, Color& out);

  // Required members: a fault when missing.
  template <typename T>
  bool Require(const Json& obj, std::string_view key, const JsonPointer& at, T& out) {
    if (!Member(obj, key, at)) return false;
    return Read(obj, key, at, out);
  }

 private:
  std::string file_;
  std::string error_;
};

}  // namespace pt
