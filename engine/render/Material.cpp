/*
 * Parses material files into named materials and serves them to the resource system by name. The
 * installed loader owns one library, which reads the whole materials folder at the first lookup
 * and answers later ones from memory. A file is taken whole or not at all: its error is logged and
 * kept, and the first one kept is added to the message of a failed lookup.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/content/DataReader.h"
#include "engine/core/Log.h"

namespace pt {

std::optional<std::vector<Material>> ParseMaterials(const Json& doc, DataReader& r) {
  if (!r.ExpectObject(doc, JsonPointer())) return std::nullopt;
  std::vector<Material> out;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    JsonPointer at = JsonPointer() / it.key();
    Material m;
    m.name = it.key();
    if (m.name.empty()) {
      r.Fail(at, "a material needs a name");
      return std::nullopt;
    }
    if (!r.ExpectObject(*it, at) || !r.OnlyKeys(*it, at, {"color", "emissive", "unlit"}) ||
        !r.Require(*it, "color", at, m.color) || !r.Read(*it, "emissive", at, m.emissive) ||
        !r.Read(*it, "unlit", at, m.unlit)) {
      return std::nullopt;
    }
    out.push_back(std::move(m));
  }
  return out;
}

namespace {

// Every material file, read once. A broken file adds none of its materials and is logged once.
class MaterialLibrary {
 public:
  std::shared_ptr<const Material> Find(const std::string& root, std::string_view name,
                                       std::string& error) {
    if (!loaded_) Load(root);
    if (auto it = byName_.find(name); it != byName_.end()) return it->second;
    error = "no material named \"" + std::string(name) + "\"";
    if (!errors_.empty()) error += " (" + errors_.front() + ")";
    return nullptr;
  }

 private:
  void Load(const std::string& root) {
    // Set before reading, so a failed load is not retried and a different root passed later has no
    // effect.
    loaded_ = true;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(root + "/materials", ec)) {
      if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    }
    // Directory iteration has no set order. Sorting fixes which file wins a duplicate name: if
    // a.json and b.json both define "red", b.json is rejected whole.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      std::string error;
      if (!LoadFile(file.string(), error)) {
        Log::Error(error);
        errors_.push_back(error);
      }
    }
  }

  bool LoadFile(const std::string& path, std::string& error) {
    Json doc;
    if (!ReadJsonFile(path, doc, error)) return false;
    DataReader reader(path);
    std::optional<std::vector<Material>> materials = ParseMaterials(doc, reader);
    // Names are checked before either map changes, so a clash leaves nothing of this file behind.
    for (size_t i = 0; materials && i < materials->size() && reader.Ok(); ++i) {
      const std::string& name = (*materials)[i].name;
      if (auto it = fileOf_.find(name); it != fileOf_.end()) {
        reader.Fail(JsonPointer() / name,
                    "material \"" + name + "\" is already defined in " + it->second);
      }
    }
    if (!reader.Ok()) {
      error = reader.Error();
      return false;
    }
    for (Material& m : *materials) {
      fileOf_[m.name] = path;
      // Copied first because the right side of the assignment runs before the left and moves m,
      // name included.
      std::string name = m.name;
      byName_[name] = std::make_shared<const Material>(std::move(m));
    }
    return true;
  }

  bool loaded_ = false;
  std::map<std::string, std::shared_ptr<const Material>, std::less<>> byName_;
  std::map<std::string, std::string, std::less<>> fileOf_;
  std::vector<std::string> errors_;
};

}  // namespace

void InstallRenderResources(Resources& resources) {
  auto materials = std::make_shared<MaterialLibrary>();
  // The captured shared pointer keeps the library alive as long as the loader; resources is
  // captured by reference, so it must stay at its address while the loader is in use.
  resources.SetLoader(
      kMaterialKind, [&resources, materials](std::string_view name, std::string& error) {
        return std::shared_ptr<const Resource>(materials->Find(resources.Root(), name, error));
      });
}

}  // namespace pt
