/*
 * Keeps materials, animation graphs and sound clips in maps by name and hands them out as shared
 * pointers. LoadContent runs the file loaders in sorted path order, then fills in the clips.
 * Storing goes through the Add methods, which replace an entry of the same name; holders of the
 * old pointer keep the old object.
 */
#include "engine/render/Resources.h"

#include <algorithm>
#include <filesystem>

namespace pt {

namespace {

template <typename Map>
typename Map::mapped_type Find(const Map& map, std::string_view name) {
  auto it = map.find(name);
  return it == map.end() ? nullptr : it->second;
}

std::vector<std::string> JsonFilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> files;
  // With ec, a missing folder gives an empty list instead of an exception.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") {
      files.push_back(entry.path().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

bool Resources::LoadContent(const std::string& contentRoot, std::vector<std::string>& errors) {
  // errors may already hold entries, so success means the list has not grown, not that it is
  // empty.
  size_t before = errors.size();
  std::filesystem::path root(contentRoot);
  std::string error;
  for (const std::string& file : JsonFilesIn(root / "materials")) {
    if (!LoadMaterialFile(file, error)) errors.push_back(error);
  }
  for (const std::string& file : JsonFilesIn(root / "animation")) {
    if (!LoadGraphFile(file, error)) errors.push_back(error);
  }
  SynthesizeClips();
  return errors.size() == before;
}

bool Resources::LoadMaterialFile(const std::string& path, std::string& error) {
  Json doc;
  if (!ReadJsonFile(path, doc, error)) return false;
  DataReader reader(path);
  std::optional<std::vector<Material>> materials = ParseMaterials(doc, reader);
  if (materials) {
    // Clashes are looked for before anything is stored. materialFiles_ knows only names from
    // files, so a material put in by AddMaterial is replaced without a fault, while a file's own
    // names clash if it is loaded twice.
    for (const Material& m : *materials) {
      auto it = materialFiles_.find(m.name);
      if (it != materialFiles_.end()) {
        reader.Fail(JsonPointer("", m.name),
                    "material \"" + m.name + "\" is already defined in " + it->second);
        break;
      }
    }
  }
  if (!reader.Ok()) {
    error = reader.Error();
    return false;
  }
  for (Material& m : *materials) {
    materialFiles_[m.name] = path;
    AddMaterial(std::move(m));
  }
  return true;
}

bool Resources::LoadGraphFile(const std::string& path, std::string& error) {
  std::shared_ptr<const AnimationGraph> graph = AnimationGraph::LoadFile(path, error);
  if (!graph) return false;
  AddGraph(std::move(graph));
  return true;
}

void Resources::SynthesizeClips() {
  for (std::string_view name : SynthesizedClipNames()) {
    // A clip already added under this name is kept.
    if (!FindClip(name)) AddClip(SynthesizeClip(name));
  }
}

void Resources::AddMaterial(Material material) {
  // Copied before the move below takes the material's own name.
  std::string name = material.name;
  materials_[name] = std::make_shared<const Material>(std::move(material));
}

void Resources::AddGraph(std::shared_ptr<const AnimationGraph> graph) {
  // std::move is only a cast, so graph->name is still readable as the key; the assignment empties
  // graph afterwards.
  if (graph) graphs_[graph->name] = std::move(graph);
}

void Resources::AddClip(std::shared_ptr<const AudioClip> clip) {
  if (clip) clips_[clip->name] = std::move(clip);
}

std::shared_ptr<const Material> Resources::FindMaterial(std::string_view name) const {
  return Find(materials_, name);
}

std::shared_ptr<const AnimationGraph> Resources::FindGraph(std::string_view name) const {
  return Find(graphs_, name);
}

std::shared_ptr<const AudioClip> Resources::FindClip(std::string_view name) const {
  return Find(clips_, name);
}

}  // namespace pt
