#include "engine/content/DataReader.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace pt {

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

bool DataReader::Fail(std::string_view at, std::string_view what) {
  if (error_.empty()) {
    error_ = file_ + ": " + std::string(at.empty() ? "/" : at) + ": " + std::string(what);
  }
  return false;
}

bool DataReader::Expected(std::string_view at, std::string_view kind, const Json& got) {
  return Fail(at, JsonTypeError(std::string(kind).c_str(), got));
}

bool DataReader::ExpectObject(const Json& value, std::string_view at) {
  return value.is_object() || Expected(at, "an object", value);
}

bool DataReader::ExpectArray(const Json& value, std::string_view at) {
  return value.is_array() || Expected(at, "an array", value);
}

const Json* DataReader::Member(const Json& obj, std::string_view key, std::string_view at) {
  auto it = obj.find(key);
  if (it == obj.end()) {
    Fail(at, "missing \"" + std::string(key) + "\"");
    return nullptr;
  }
  return &*it;
}

bool DataReader::OnlyKeys(const Json& obj, std::string_view at,
                          std::initializer_list<std::string_view> allowed) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool known = false;
    for (std::string_view k : allowed) known = known || it.key() == k;
    if (!known) return Fail(JsonPointer(at, it.key()), "unknown key");
  }
  return true;
}

bool DataReader::Read(const Json& obj, std::string_view key, std::string_view at, float& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  if (!it->is_number()) return Expected(JsonPointer(at, key), "a number", *it);
  double v = it->get<double>();
  if (!std::isfinite(static_cast<float>(v))) {
    return Expected(JsonPointer(at, key), "a finite number", *it);
  }
  out = static_cast<float>(v);
  return true;
}

bool DataReader::Read(const Json& obj, std::string_view key, std::string_view at, int& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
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

namespace {

// Colours need nothing from a file's context; this one has nothing to give.
class NoContext : public LoadContext {
 public:
  SceneObject* ResolveObject(std::string_view, std::string& error) override {
    error = "no objects here";
    return nullptr;
  }
  Template ResolveTemplate(std::string_view, std::string& error) override {
    error = "no templates here";
    return {};
  }
  const void* ResolveResource(std::string_view, std::string_view, std::string& error) override {
    error = "no resources here";
    return nullptr;
  }
  int ResolveLayer(std::string_view, std::string& error) override {
    error = "no layers here";
    return -1;
  }
};

}  // namespace

bool DataReader::Read(const Json& obj, std::string_view key, std::string_view at, Color& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  NoContext none;
  std::string err = FieldTraits<Color>::Load(out, *it, none);
  return err.empty() || Fail(JsonPointer(at, key), err);
}

}  // namespace pt
