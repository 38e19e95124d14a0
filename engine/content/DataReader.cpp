/*
 * Reads JSON text and files and takes typed values out of them, turning each fault into one short
 * line. ParseJsonText measures nesting before it parses, and ReadJsonFile adds the file handling.
 * DataReader then works on the parsed value: its calls return false on a fault and keep the first
 * message, so a caller may go on reading and look at the result once at the end. FileError gives
 * the messages their common form.
 */
#include "engine/content/DataReader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace pt {

namespace {

// Longest pointer or message shown, in bytes, the closing dots included.
constexpr size_t kMaxShown = 200;

std::string Shorten(std::string_view text) {
  if (text.size() <= kMaxShown) return std::string(text);
  // The dots count towards the limit: 250 bytes become 197 plus "...", which is 200.
  return std::string(text.substr(0, kMaxShown - 3)) + "...";
}

// The deepest nesting in text, with strings (and comments, when they are allowed) skipped;
// stops counting once past limit. line is where the limit was passed.
int NestingDepth(std::string_view text, bool comments, int limit, int& line) {
  // A plain loop without recursion, so the scan itself can't exhaust the stack on deep input. For
  // [[1],{}] it returns 2.
  int depth = 0, deepest = 0;
  line = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n') {
      ++line;
    } else if (c == '"') {
      // Brackets inside a string must not count. A backslash skips the next character, so an
      // escaped quote doesn't end the string.
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\')
          ++i;
        else if (text[i] == '\n')
          ++line;
      }
    } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      // Steps back so that the outer loop meets the newline itself and counts the line.
      --i;
    } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      for (i += 2; i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'); ++i)
        line += text[i] == '\n';
      // Moves onto the closing '/', and the outer loop then steps past it.
      ++i;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      // Returning at once leaves line at the bracket that went too deep.
      if (deepest > limit) return deepest;
    } else if (c == ']' || c == '}') {
      // Stray closers can take depth below zero; the parser refuses such text afterwards.
      --depth;
    }
  }
  return deepest;
}

}  // namespace

bool ParseJsonText(std::string_view text, Json& out, std::string& why, bool comments) {
  int line = 0;
  // Exactly kMaxJsonDepth levels pass; one more is refused before the parser sees the text.
  if (NestingDepth(text, comments, kMaxJsonDepth, line) > kMaxJsonDepth) {
    why = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at line " +
          std::to_string(line);
    return false;
  }
  try {
    // A throw comes before the assignment, so out keeps its old value on failure.
    out = Json::parse(text, nullptr, /*allow_exceptions=*/true, comments);
  } catch (const Json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 3, column 5: ..."; a number beyond
    // double range is an out_of_range error of the same form.
    std::string what = e.what();
    size_t at = what.find("] ");
    why = Shorten(at == std::string::npos ? what : what.substr(at + 2));
    return false;
  }
  return true;
}

bool ReadJsonFile(const std::string& path, Json& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the file";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string why;
  // Comments are allowed here, unlike in ParseJsonText's default.
  if (!ParseJsonText(text.str(), out, why, /*comments=*/true)) {
    error = path + ": not valid JSON (" + why + ")";
    return false;
  }
  return true;
}

std::string FileError(std::string_view file, const JsonPointer& at, std::string_view what) {
  // One readable line, however long a key or a value in the file is.
  std::string shown = at.empty() ? "/" : Shorten(at.to_string());
  // The pointer and the message are each shortened on their own; the file name stays whole.
  return std::string(file) + ": " + shown + ": " + Shorten(what);
}

bool DataReader::Fail(const JsonPointer& at, std::string_view what) {
  if (error_.empty()) error_ = FileError(file_, at, what);
  return false;
}

bool DataReader::Expected(const JsonPointer& at, std::string_view kind, const Json& got) {
  // Copied to a string because a string_view need not end in a null character, which c_str()
  // provides.
  return Fail(at, JsonTypeError(std::string(kind).c_str(), got));
}

bool DataReader::ExpectObject(const Json& value, const JsonPointer& at) {
  return value.is_object() || Expected(at, "an object", value);
}

bool DataReader::ExpectArray(const Json& value, const JsonPointer& at) {
  return value.is_array() || Expected(at, "an array", value);
}

// The result points into obj and lives only as long as it. The fault is placed at the containing
// object, since a missing member has no place of its own.
const Json* DataReader::Member(const Json& obj, std::string_view key, const JsonPointer& at) {
  auto it = obj.find(key);
  if (it == obj.end()) {
    Fail(at, "missing \"" + std::string(key) + "\"");
    return nullptr;
  }
  return &*it;
}

bool DataReader::OnlyKeys(const Json& obj, const JsonPointer& at,
                          std::initializer_list<std::string_view> allowed) {
  // obj must be an object, as key() throws on an array's iterator; check with ExpectObject first.
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool known = false;
    for (std::string_view k : allowed) known = known || it.key() == k;
    if (!known) return Fail(at / it.key(), "unknown key");
  }
  return true;
}

bool DataReader::Read(const Json& obj, std::string_view key, const JsonPointer& at, float& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  if (!it->is_number()) return Expected(at / it.key(), "a number", *it);
  double v = it->get<double>();
  // Tested after narrowing: 1e39 is finite as a double but infinite as a float. out is written
  // only once the value has passed.
  if (!std::isfinite(static_cast<float>(v))) {
    return Expected(at / it.key(), "a finite number", *it);
  }
  out = static_cast<float>(v);
  return true;
}

bool DataReader::Read(const Json& obj, std::string_view key, const JsonPointer& at, int& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  // Goes by how the number is written, so 3.0 is refused although it is whole.
  if (!it->is_number_integer()) return Expected(at / it.key(), "an integer", *it);
  auto v = it->get<long long>();
  // The wider type lets 3000000000 be seen as too large instead of being narrowed first.
  if (v < INT32_MIN || v > INT32_MAX) {
    return Expected(at / it.key(), "a 32-bit integer", *it);
  }
  out = static_cast<int>(v);
  return true;
}

bool DataReader::Read(const Json& obj, std::string_view key, const JsonPointer& at, bool& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  // The numbers 0 and 1 don't count as booleans.
  if (!it->is_boolean()) return Expected(at / it.key(), "true or false", *it);
  out = it->get<bool>();
  return true;
}

bool DataReader::Read(const Json& obj, std::string_view key, const JsonPointer& at,
                      std::string& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  if (!it->is_string()) return Expected(at / it.key(), "a string", *it);
  out = it->get<std::string>();
  return true;
}

namespace {

// Colours need nothing from a file's context; this one has nothing to give.
class NoContext : public LoadContext {
 public:
  // Each lookup fails with a message, so a value that tried one would end as an ordinary fault.
  SceneObject* ResolveObject(std::string_view, std::string& error) override {
    error = "no objects here";
    return nullptr;
  }
  Template ResolveTemplate(std::string_view, std::string& error) override {
    error = "no templates here";
    return {};
  }
  const Resource* ResolveResource(std::string_view, std::string_view, std::string& error) override {
    error = "no resources here";
    return nullptr;
  }
  int ResolveLayer(std::string_view, std::string& error) override {
    error = "no layers here";
    return -1;
  }
};

}  // namespace

bool DataReader::Read(const Json& obj, std::string_view key, const JsonPointer& at, Color& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  NoContext none;
  std::string err = FieldTraits<Color>::Load(out, *it, none);
  // An empty string from Load means success.
  return err.empty() || Fail(at / it.key(), err);
}

}  // namespace pt
