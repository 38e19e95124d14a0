#pragma once
// Resources loaded by name: materials ("P", the prison overalls), animation graphs ("officer")
// and sound clips ("Hit"). Materials come from content/materials/*.json, graphs from
// content/animation/*.json (named by file stem), clips are synthesised at load.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationGraph.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Material.h"

namespace pt {

class Resources {
 public:
  // Loads every material and graph file under contentRoot (sorted by file name) and
  // synthesises the clips. A broken file adds nothing and leaves one error line in errors
  // ("path: /pointer: what"); the other files still load. True when nothing failed.
  bool LoadContent(const std::string& contentRoot, std::vector<std::string>& errors);
  // One file each; all or nothing. A material name defined twice is a fault.
  bool LoadMaterialFile(const std::string& path, std::string& error);
  bool LoadGraphFile(const std::string& path, std::string& error);
  void SynthesizeClips();

  void AddMaterial(Material material);
  void AddGraph(std::shared_ptr<const AnimationGraph> graph);  // under graph->name
  void AddClip(std::shared_ptr<const AudioClip> clip);         // under clip->name

  // nullptr when nothing of that name is loaded.
  std::shared_ptr<const Material> FindMaterial(std::string_view name) const;
  std::shared_ptr<const AnimationGraph> FindGraph(std::string_view name) const;
  std::shared_ptr<const AudioClip> FindClip(std::string_view name) const;

  size_t MaterialCount() const { return materials_.size(); }
  size_t GraphCount() const { return graphs_.size(); }
  size_t ClipCount() const { return clips_.size(); }

 private:
  template <typename T>
  using ByName = std::map<std::string, std::shared_ptr<const T>, std::less<>>;
  ByName<Material> materials_;
  std::map<std::string, std::string, std::less<>> materialFiles_;  // name -> file that defined it
  ByName<AnimationGraph> graphs_;
  ByName<AudioClip> clips_;
};

}  // namespace pt
