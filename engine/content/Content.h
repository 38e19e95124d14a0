#pragma once
// Content files: the project file (build list, layers, module settings), scene files and
// template files, all JSON.
//
//   project.json   {"buildList": ["scenes/loader.json", ...], "layers": ["Default", ...],
//                   "settings": {"physics": {...}, ...}}
//   a scene        {"name": "Main", "objects": [OBJECT...]}
//   a template     {"objects": [OBJECT]}              (templates/NAME.json, one root)
//   OBJECT         {"name", "tag", "layer", "active", "position", "rotation" (Euler degrees),
//                   "scale", "template" (copy a template, then override), "components":
//                   [{"type": "Name", "enabled": true, FIELD: VALUE...}], "children": [OBJECT...]}
//
// References to objects are paths of names within the file ("Town/Judge 1/Zone"); among
// siblings of one name the k-th (from 0) after the first is "name#k". Loading checks
// everything; a fault is one line naming the file and the JSON path, and nothing is loaded.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Reflection.h"

namespace pt {

class Runtime;
class Scene;
class SceneObject;

// Checks that a layer adds to every file the loader reads, scenes and templates alike; the
// runtime's service, made by the engine's install. Each looks at one object, once the file's
// fields are all set, and gives "" or the fault, reported at that object's JSON path.
class ContentRules {
 public:
  using Rule = std::function<std::string(const SceneObject& object)>;
  void Add(Rule rule) { rules_.push_back(std::move(rule)); }
  const std::vector<Rule>& All() const { return rules_; }

 private:
  std::vector<Rule> rules_;
};

class Content {
 public:
  // Reads root/project.json. False with error set if it is missing or broken.
  bool Open(const std::string& root, std::string& error);
  const std::string& Root() const { return root_; }
  int SceneCount() const { return int(buildList_.size()); }
  const std::string& ScenePath(int index) const { return buildList_.at(index); }
  const std::vector<std::string>& Layers() const { return layers_; }
  // A module's settings block from project.json ("physics", ...), or null.
  const Json& Settings(std::string_view module) const;

  // Hooks this content into a runtime: scene factory, template loader, layer names, resource
  // root, and each module's settings block to the module's reader on the runtime.
  void Install(Runtime& runtime) const;

  // Builds the scene of a build index (not begun). Null with error set on any fault.
  std::unique_ptr<Scene> BuildScene(Runtime& runtime, int index, std::string& error) const;
  // Builds a scene from JSON in memory; label names it in errors.
  std::unique_ptr<Scene> BuildScene(Runtime& runtime, int index, const Json& file,
                                    const std::string& label, std::string& error) const;
  // Reads and resolves the scene of a build index as BuildScene does, and makes no scene of
  // it: false with error set on the fault BuildScene would report. Its templates stay loaded.
  bool CheckScene(Runtime& runtime, int index, std::string& error) const;
  // Loads templates/NAME.json into the runtime's library (once).
  Template LoadTemplate(Runtime& runtime, std::string_view name, std::string& error) const;
  Template LoadTemplate(Runtime& runtime, std::string_view name, const Json& file,
                        const std::string& label, std::string& error) const;

  // Reads a JSON file below the root; error names the file.
  bool ReadJson(const std::string& relative, Json& out, std::string& error) const;

 private:
  // The JSON of a build index's scene file.
  bool ReadScene(int index, Json& file, std::string& error) const;

  std::string root_;
  std::vector<std::string> buildList_;
  std::vector<std::string> layers_{"Default"};
  // The project's "settings" object, as read (null before Open).
  std::shared_ptr<const Json> settings_;
  // Templates being loaded right now, to refuse one that contains itself.
  mutable std::set<std::string, std::less<>> loadingTemplates_;
};

// The path of an object as content and the state dump write it.
std::string ObjectPath(const SceneObject& object);
// Resolves such a path among roots (a scene's, or a template's single root).
SceneObject* FindByPath(const std::vector<SceneObject*>& roots, std::string_view path);

// The whole state of a scene as JSON: build index and name, every object (path, name, tag,
// layer, active, world position and Euler angles, child paths) with every component's fields,
// and the static fields of every type its runtime knows, by class name.
Json DumpState(const Scene& scene);

}  // namespace pt
