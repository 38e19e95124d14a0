/*
 * Turns JSON files into typed C++ values, refusing malformed data with a message that names the
 * file and the spot. ReadJsonFile gives the parsed document; a DataReader then checks kinds and
 * keys and copies fields out. Its checks report through Fail, which keeps a single error per
 * reader, so they can be chained and stopped at the first fault. Call ExpectObject before looking
 * up keys, since the lookups treat a non-object as one without keys.
 */
#include "engine/render/DataReader.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace pt {

// Comments in the JSON are accepted. On a syntax error out is untouched, because parse throws
// before the assignment.
bool ReadJsonFile(const std::string& path, Json& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the file";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    out = Json::parse(text.str(), nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const Json::parse_error& e) {
    error = path + ": not valid JSON (" + e.what() + ")";
    return false;
  }
  return true;
}

std::string DescribeJson(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case Json::value_t::string:
      return "a string " + value.dump();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "a number " + value.dump();
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array";
    default:
      return "a value of another kind";
  }
}

// Escapes in a single pass, so the '~' of an inserted "~1" is not escaped again: at "/m" and key
// "a/b~c" give "/m/a~1b~0c".
std::string JsonPointer(std::string_view at, std::string_view key) {
  std::string out(at);
  out += '/';
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

std::string JsonPointer(std::string_view at, size_t index) {
  return std::string(at) + "/" + std::to_string(index);
}

// Always false, so a check can end in return Fail(...). Later faults are dropped, as they may only
// follow from the first.
bool DataReader::Fail(std::string_view at, std::string_view what) {
  if (error_.empty()) {
    error_ = file_ + ": " + std::string(at.empty() ? "/" : at) + ": " + std::string(what);
  }
  return false;
}

bool DataReader::Expected(std::string_view at, std::string_view kind, const Json& got) {
  return Fail(at, "expected " + std::string(kind) + ", got " + DescribeJson(got));
}

bool DataReader::ExpectObject(const Json& value, std::string_view at) {
  return value.is_object() || Expected(at, "an object", value);
}

bool DataReader::ExpectArray(const Json& value, std::string_view at) {
  return value.is_array() || Expected(at, "an array", value);
}

// The result points into obj, so it holds only while obj lives and is not changed.
const Json* DataReader::Member(const Json& obj, std::string_view key, std::string_view at) {
  auto it = obj.find(key);
  if (it == obj.end()) {
    Fail(at, "missing \"" + std::string(key) + "\"");
    return nullptr;
  }
  return &*it;
}

// Catches misspelt optional keys, which Read would pass over as missing; the error points at the
// stray key itself.
bool DataReader::OnlyKeys(const Json& obj, std::string_view at,
                          std::initializer_list<std::string_view> allowed) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool known = false;
    for (std::string_view k : allowed) known = known || it.key() == k;
    if (!known) return Fail(JsonPointer(at, it.key()), "unknown key");
  }
  return true;
}

// A missing key is success and leaves out as it was, so the caller's default stands; an explicit
// null is not missing and fails as a wrong kind.
bool DataReader::Read(const Json& obj, std::string_view key, std::string_view at, float& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  if (!it->is_number()) return Expected(JsonPointer(at, key), "a number", *it);
  double v = it->get<double>();
  // Tested after narrowing, since 1e39 is finite as a double but becomes infinite as a float.
  if (!std::isfinite(static_cast<float>(v))) {
    return Expected(JsonPointer(at, key), "a finite number", *it);
  }
  out = static_cast<float>(v);
  return true;
}

bool DataReader::Read(const Json& obj, std::string_view key, std::string_view at, int& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  // A whole number written as 3.0 parses as a float and is refused here.
  if (!it->is_number_integer()) return Expected(JsonPointer(at, key), "an integer", *it);
  auto v = it->get<long long>();
  if (v < INT32_MIN || v > INT32_MAX) {
    return Expected(JsonPointer(at, key), "a 32-bit integer", *it);
  }
  out = static_cast<int>(v);
  return true;
}

bool DataReader::Read(const Json& obj, std::string_view key, std::string_view at, bool& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  if (!it->is_boolean()) return Expected(JsonPointer(at, key), "true or false", *it);
  out = it->get<bool>();
  return true;
}

bool DataReader::Read(const Json& obj, std::string_view key, std::string_view at,
                      std::string& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  if (!it->is_string()) return Expected(JsonPointer(at, key), "a string", *it);
  out = it->get<std::string>();
  return true;
}

bool DataReader::Read(const Json& obj, std::string_view key, std::string_view at, Color& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  return ReadColor(*it, JsonPointer(at, key), out);
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// out is written only once the channels have passed, so a bad colour leaves the old one whole.
bool DataReader::ReadColor(const Json& value, std::string_view at, Color& out) {
  constexpr std::string_view kKind =
      "a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)] in 0..1)";
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return Expected(at, kKind, value);
    float channels[4] = {1, 1, 1, 1};
    // The size check leaves an even count of digits after '#', so s[i + 1] stays in range.
    // "#FF8000" gives 255, 128 and 0, thus 1, about 0.502 and 0, with alpha left at 1.
    for (size_t i = 1, c = 0; i < s.size(); i += 2, ++c) {
      int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
      if (hi < 0 || lo < 0) return Expected(at, kKind, value);
      channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
  }
  if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < value.size(); ++i) {
      const Json& c = value[i];
      // Array channels are fractions, not bytes: [255, 0, 0] fails at index 0.
      if (!c.is_number() || c.get<double>() < 0.0 || c.get<double>() > 1.0) {
        return Expected(JsonPointer(at, i), "a channel in 0..1", c);
      }
      channels[i] = c.get<float>();
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
  }
  return Expected(at, kKind, value);
}

}  // namespace pt
