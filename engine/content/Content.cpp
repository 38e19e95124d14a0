/*
 * Turns a content folder's JSON into objects, templates and scenes, and writes a scene's state
 * back out as JSON. Open comes first: the build list, layers and settings it stores are what
 * Install hands to a runtime and what scene loads look up. Scenes and templates share one loader
 * that works in two passes, first creating objects and components, then setting fields, so a field
 * may refer to an object further down the file. The finished nodes then move into a Scene or into
 * the runtime's template library. ObjectPath and FindByPath write and read the same path form.
 */
#include "engine/content/Content.h"

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/content/DataReader.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace pt {
namespace {

// Every segment must be a real name, so a path joined to the root can't climb out through "..".
// "scenes/a.json" passes, while "/a", "a//b", "./a" and anything with a backslash are refused.
bool SafeRelativePath(std::string_view p) {
  if (p.empty() || p[0] == '/' || p.find('\\') != std::string_view::npos) return false;
  size_t at = 0;
  // The bound is <= so that a trailing slash is caught: for "a/" at reaches 2, the size, and the
  // empty last segment is refused.
  while (at <= p.size()) {
    size_t slash = p.find('/', at);
    std::string_view seg = p.substr(at, slash == std::string_view::npos ? p.npos : slash - at);
    if (seg.empty() || seg == "." || seg == "..") return false;
    if (slash == std::string_view::npos) break;
    at = slash + 1;
  }
  return true;
}

// Splits "name#k" into the name and k (0 without a suffix).
std::pair<std::string_view, int> SplitSegment(std::string_view seg) {
  size_t hash = seg.rfind('#');
  // A '#' at the very end belongs to the name. Since the last '#' is the one that counts, "A#1#2"
  // splits into "A#1" and 2.
  if (hash == std::string_view::npos || hash + 1 >= seg.size()) return {seg, 0};
  int k = 0;
  for (size_t i = hash + 1; i < seg.size(); ++i) {
    if (seg[i] < '0' || seg[i] > '9') return {seg, 0};
    k = k * 10 + (seg[i] - '0');
    // The cap stops k * 10 from overflowing an int on a long run of digits; beyond it the whole
    // segment is taken as a name.
    if (k > 1000000) return {seg, 0};
  }
  return {seg.substr(0, hash), k};
}

// Finds one sibling by path segment. The counted reading is tried first, and the literal name is
// tried only if that finds nothing.
SceneObject* FindAmong(const std::vector<SceneObject*>& list, std::string_view seg) {
  auto [name, k] = SplitSegment(seg);
  for (SceneObject* o : list) {
    if (o->Name() != name) continue;
    // k drops only on a name match, so "Judge#2" passes over two objects named "Judge" and returns
    // the third.
    if (k-- == 0) return o;
  }
  // A name that itself ends in "#digits".
  if (name != seg)
    for (SceneObject* o : list)
      if (o->Name() == seg) return o;
  return nullptr;
}

// Loads one file, scene or template, and answers the lookups its fields make while loading. Use
// one loader per file: the first error, the pending entries and the paths all build up in it and
// are never reset.
class FileLoader : public LoadContext {
 public:
  FileLoader(Runtime& runtime, std::string label) : runtime_(runtime), label_(std::move(label)) {}

  // Owns all objects of the file, template copies included, as one flat list. After a successful
  // Load the caller moves them out.
  std::vector<std::unique_ptr<SceneObject>> nodes;
  // Not owning; kept in file order. Reference paths are resolved from here.
  std::vector<SceneObject*> roots;

  // Builds the objects of a file's "objects" list; false once a fault is recorded.
  bool BuildObjects(const Json& file, bool singleRoot) {
    const JsonPointer root;
    // The root pointer is empty, which FileError prints as "/".
    if (!file.is_object()) return Fail(root, JsonTypeError("an object", file));
    for (auto it = file.begin(); it != file.end(); ++it) {
      // "name" and "settings" are let through but not read by the loader; BuildScene picks up the
      // name itself.
      if (it.key() != "name" && it.key() != "objects" && it.key() != "settings")
        return Fail(root / it.key(), "unknown key");
    }
    const JsonPointer at = root / "objects";
    auto objects = file.find("objects");
    if (objects == file.end() || !objects->is_array())
      return Fail(at, "expected a list of objects");
    if (singleRoot && objects->size() != 1)
      return Fail(at, "a template holds exactly one root object");
    for (size_t i = 0; i < objects->size(); ++i)
      if (!BuildObject((*objects)[i], at / i, nullptr)) return false;
    return true;
  }

  // Sets every field and runs the checks, once all objects exist.
  bool Resolve() {
    // First pass over the entries sets values. It needs the whole object tree in place, since load
    // may call ResolveObject for any path in the file.
    for (Pending& p : pending_) {
      for (auto it = p.entry->begin(); it != p.entry->end(); ++it) {
        // BuildObject has already dealt with these two keys, so a component field can't be set
        // from a file under either name.
        if (it.key() == "type" || it.key() == "enabled") continue;
        const FieldInfo* f = p.component->Type().FindField(it.key());
        const JsonPointer at = p.path / it.key();
        if (!f) return Fail(at, "unknown field of " + p.component->Type().name);
        std::string err = f->load(*p.component, it.value(), *this);
        if (!err.empty()) return FailInside(at, err);
      }
    }
    // Validators wait until the fields of all entries are set, so a check never sees a component
    // that is only half loaded.
    for (Pending& p : pending_) {
      for (const auto& check : p.component->Type().validators) {
        std::string err = check(*p.component);
        if (!err.empty()) return Fail(p.path, err);
      }
    }
    return CheckRules();
  }

  // Builds the file's objects and resolves their references; on a fault, false with error set.
  bool Load(const Json& file, bool singleRoot, std::string& error) {
    // The && matters: after a failed build the tree is incomplete, so Resolve must not run on it.
    if (BuildObjects(file, singleRoot) && Resolve()) return true;
    error = error_;
    return false;
  }

  SceneObject* ResolveObject(std::string_view path, std::string& error) override {
    // Only this file's roots are searched, so a reference can't reach an object in another scene
    // or template file.
    SceneObject* o = FindByPath(roots, path);
    if (!o) error = "no object at \"" + std::string(path) + "\" in this file";
    return o;
  }
  Template ResolveTemplate(std::string_view name, std::string& error) override {
    // The name is checked before the runtime is asked for it, so a malformed one gets its own
    // message.
    if (!Resources::IsSafeName(name)) {
      error = "\"" + std::string(name) + "\" is not a valid template name";
      return {};
    }
    return runtime_.FindTemplate(name, error);
  }
  const Resource* ResolveResource(std::string_view kind, std::string_view name,
                                  std::string& error) override {
    return runtime_.GetResources().Find(kind, name, error);
  }
  int ResolveLayer(std::string_view name, std::string& error) override {
    int layer = runtime_.Layers().IndexOf(name);
    if (layer < 0) error = "no layer named \"" + std::string(name) + "\"";
    return layer;
  }
  const TypeInfo* ResolveType(std::string_view name, std::string& error) override {
    return runtime_.Types().Find(name, error);
  }

 private:
  // A component entry whose fields are still to be set. Both pointers are borrowed: the component
  // belongs to an object in nodes, and the entry lies inside the Json given to Load, which must
  // stay alive and unchanged until Resolve is done.
  struct Pending {
    Component* component;
    const Json* entry;
    JsonPointer path;
  };

  bool Fail(const JsonPointer& at, const std::string& what) {
    // Keeps the first fault only; later ones are often just its consequences.
    if (error_.empty()) error_ = FileError(label_, at, what);
    return false;
  }

  // Errors inside a value may lead with their own pointer below it: "/2: expected...".
  bool FailInside(const JsonPointer& at, const std::string& err) {
    std::string what;
    JsonPointer below = SplitError(err, what);
    // Joins the two pointers: a fault "/2: expected a number" in a value at
    // /objects/0/components/1/size is reported at /objects/0/components/1/size/2.
    return Fail(at / below, what);
  }

  // Builds one entry and, by recursion, its children. The object goes into nodes before its
  // properties are read, so after a fault the loader still owns it and frees it.
  bool BuildObject(const Json& e, const JsonPointer& path, SceneObject* parent) {
    static const std::set<std::string> keys = {"name",       "tag",      "layer", "active",
                                               "position",   "rotation", "scale", "template",
                                               "components", "children"};
    if (!e.is_object()) return Fail(path, JsonTypeError("an object", e));
    for (auto it = e.begin(); it != e.end(); ++it)
      if (!keys.count(it.key())) return Fail(path / it.key(), "unknown key");

    SceneObject* o = nullptr;
    if (auto t = e.find("template"); t != e.end()) {
      if (!t->is_string()) return Fail(path / "template", JsonTypeError("a template name", *t));
      std::string err;
      Template tmpl = ResolveTemplate(t->get<std::string>(), err);
      if (!tmpl) return Fail(path / "template", err);
      // The first element of the copy is taken as its root. The raw pointer stays good after the
      // move below, because only the unique_ptrs move, not the objects.
      auto copy = CloneTree(*tmpl.root);
      o = copy[0].get();
      for (auto& n : copy) nodes.push_back(std::move(n));
    } else {
      nodes.push_back(std::make_unique<SceneObject>("Object"));
      o = nodes.back().get();
    }
    if (parent) {
      o->SetParent(parent, false);
    } else {
      // Only objects without a parent are listed; the others are reached through their parent.
      roots.push_back(o);
    }

    std::string err;
    if (auto v = e.find("name"); v != e.end()) {
      // A '/' would make the object unreachable, as FindByPath cuts paths at that character.
      if (!v->is_string() || v->get<std::string>().empty() ||
          v->get<std::string>().find('/') != std::string::npos)
        return Fail(path / "name", JsonTypeError("a name without '/'", *v));
      o->SetName(v->get<std::string>());
    }
    if (auto v = e.find("tag"); v != e.end()) {
      if (!v->is_string()) return Fail(path / "tag", JsonTypeError("a string", *v));
      o->SetTag(v->get<std::string>());
    }
    if (auto v = e.find("layer"); v != e.end()) {
      // Takes a name or an integer index; any other kind becomes -1 and fails the range check. err
      // is filled only by a failed name lookup, which is why the message below depends on it.
      int layer = v->is_string() ? ResolveLayer(v->get<std::string>(), err)
                                 : (v->is_number_integer() ? v->get<int>() : -1);
      if (layer < 0 || layer >= kMaxLayers)
        return Fail(path / "layer", err.empty() ? JsonTypeError("a layer name", *v) : err);
      o->SetLayer(layer);
    }
    if (auto v = e.find("active"); v != e.end()) {
      if (!v->is_boolean()) return Fail(path / "active", JsonTypeError("true or false", *v));
      o->SetActive(v->get<bool>());
    }
    // Starting from the current values lets a template copy keep whichever of the three the entry
    // leaves out.
    Vec3 p = o->LocalPosition(), s = o->LocalScale();
    Quat r = o->LocalRotation();
    if (auto v = e.find("position"); v != e.end()) {
      if (err = FieldTraits<Vec3>::Load(p, *v, *this); !err.empty())
        return Fail(path / "position", err);
    }
    if (auto v = e.find("rotation"); v != e.end()) {
      if (err = FieldTraits<Quat>::Load(r, *v, *this); !err.empty())
        return Fail(path / "rotation", err);
    }
    if (auto v = e.find("scale"); v != e.end()) {
      if (err = FieldTraits<Vec3>::Load(s, *v, *this); !err.empty())
        return Fail(path / "scale", err);
    }
    o->SetLocalPosition(p);
    o->SetLocalRotation(r);
    o->SetLocalScale(s);

    if (auto list = e.find("components"); list != e.end()) {
      if (!list->is_array()) return Fail(path / "components", "expected a list of components");
      for (size_t i = 0; i < list->size(); ++i) {
        const Json& c = (*list)[i];
        const JsonPointer cpath = path / "components" / i;
        if (!c.is_object()) return Fail(cpath, JsonTypeError("a component", c));
        auto type = c.find("type");
        if (type == c.end() || !type->is_string())
          return Fail(cpath / "type", "expected a type name");
        const TypeInfo* info = runtime_.Types().Find(type->get<std::string>());
        if (!info)
          return Fail(cpath / "type", "unknown component \"" + type->get<std::string>() + "\"");
        // A type without a create function can't be instantiated, so it is refused before
        // AddComponent would call it.
        if (!info->create) return Fail(cpath / "type", info->name + " is abstract");
        // On a template copy, an entry of a type the copy already has overrides its values.
        Component* comp = e.contains("template") ? o->GetComponent(*info) : nullptr;
        // Only an exact type match counts as an override. If GetComponent returns a component of
        // another type, such as a derived one, it is left alone and a new component is added.
        if (comp && &comp->Type() != info) comp = nullptr;
        if (!comp) comp = &o->AddComponent(info->create());
        if (auto en = c.find("enabled"); en != c.end()) {
          if (!en->is_boolean())
            return Fail(cpath / "enabled", JsonTypeError("true or false", *en));
          comp->SetEnabled(en->get<bool>());
        }
        // Fields wait for Resolve, as the objects they name may not exist yet.
        pending_.push_back({comp, &c, cpath});
      }
    }
    if (auto list = e.find("children"); list != e.end()) {
      if (!list->is_array()) return Fail(path / "children", "expected a list of objects");
      for (size_t i = 0; i < list->size(); ++i)
        if (!BuildObject((*list)[i], path / "children" / i, o)) return false;
    }
    // Only the entry's own object gets a path. Other nodes copied from a template have none, and
    // CheckRules reports those at /objects.
    paths_[o] = path;
    return true;
  }

  // The rules the layers added, over every object of the file in order; the first fault wins.
  bool CheckRules() {
    // The rules are an optional service; a runtime without it accepts the file as it is.
    const ContentRules* rules = runtime_.Find<ContentRules>();
    if (!rules) return true;
    // Walks nodes rather than the pending entries, so objects without components and the inner
    // nodes of template copies are checked too.
    for (auto& n : nodes) {
      for (const ContentRules::Rule& rule : rules->All()) {
        std::string err = rule(*n);
        if (err.empty()) continue;
        auto at = paths_.find(n.get());
        return Fail(at == paths_.end() ? JsonPointer() / "objects" : at->second, err);
      }
    }
    return true;
  }

  Runtime& runtime_;
  std::string label_;
  std::string error_;
  std::vector<Pending> pending_;
  // Where each entry's object stands in the file, for faults found after building.
  std::map<const SceneObject*, JsonPointer> paths_;
};

// Supplies paths and layer names to the field savers. The layer table is borrowed and may be null;
// layers are then written as numbers and the count is kMaxLayers.
class SceneDumpContext : public DumpContext {
 public:
  explicit SceneDumpContext(const LayerTable* layers) : layers_(layers) {}
  std::string PathOf(const SceneObject& o) const override { return ObjectPath(o); }
  std::string LayerName(int layer) const override {
    // The conditional yields a temporary string, and binding it to a const reference keeps it
    // alive to the end of the function.
    const std::string& n = layers_ ? layers_->NameOf(layer) : std::string();
    // A layer without a name is written as its index, so layer 7 becomes "7".
    return n.empty() ? std::to_string(layer) : n;
  }
  int LayerCount() const override { return layers_ ? layers_->Count() : kMaxLayers; }

 private:
  const LayerTable* layers_;
};

}  // namespace

// Checks the path before touching the disk. Comments are not enabled in the parse, so content
// files must be plain JSON, unlike those read by ReadJsonFile.
bool Content::ReadJson(const std::string& relative, Json& out, std::string& error) const {
  std::string path = root_ + "/" + relative;
  if (!SafeRelativePath(relative)) {
    error = path + ": not a path inside the content folder";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": can't read the file";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string why;
  if (!ParseJsonText(text.str(), out, why)) {
    error = path + ": invalid JSON: " + why;
    return false;
  }
  return true;
}

bool Content::Open(const std::string& root, std::string& error) {
  // Set first because ReadJson builds its path from it. The loop below drops trailing slashes, so
  // "data//" becomes "data", while "/" alone is kept.
  root_ = root;
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  Json project;
  if (!ReadJson("project.json", project, error)) return false;
  std::string label = root_ + "/project.json";
  const JsonPointer top;
  if (!project.is_object()) {
    error = FileError(label, top, JsonTypeError("an object", project));
    return false;
  }
  auto list = project.find("buildList");
  if (list == project.end() || !list->is_array() || list->empty()) {
    error = FileError(label, top / "buildList", "expected a list of scene files");
    return false;
  }
  // Cleared so that opening a second project doesn't append to the first one's list.
  buildList_.clear();
  for (size_t i = 0; i < list->size(); ++i) {
    const Json& p = (*list)[i];
    if (!p.is_string() || !SafeRelativePath(p.get<std::string>())) {
      error = FileError(label, top / "buildList" / i,
                        JsonTypeError("a scene file inside the content folder", p));
      return false;
    }
    buildList_.push_back(p.get<std::string>());
  }
  // The fallback when the project names no layers, and it replaces those of an earlier Open.
  layers_ = {"Default"};
  if (auto l = project.find("layers"); l != project.end()) {
    std::vector<std::string> names;
    if (l->is_array())
      for (const Json& n : *l)
        if (n.is_string()) names.push_back(n.get<std::string>());
    // A scratch table, used only to learn whether Set accepts the names; the runtime's own table
    // is filled later by Install.
    LayerTable check;
    // Non-strings were skipped above, so differing sizes reveal them: ["Default", 3] gives one
    // name for two elements.
    if (!l->is_array() || names.size() != l->size() || !check.Set(names)) {
      error = FileError(label, top / "layers", "expected up to 32 layer names, \"Default\" first");
      return false;
    }
    layers_ = names;
  }
  // value() throws on anything but an object, so this relies on the check of project above. A
  // missing block becomes an empty object.
  auto settings = std::make_shared<const Json>(project.value("settings", Json::object()));
  settings_ = settings;
  if (!settings->is_object()) {
    error = FileError(label, top / "settings", JsonTypeError("an object", *settings));
    return false;
  }
  return true;
}

// Returns a reference into settings_, so don't hold it across another Open. The shared null stands
// for a module without a block.
const Json& Content::Settings(std::string_view module) const {
  static const Json none;
  if (!settings_) return none;
  auto it = settings_->find(module);
  return it == settings_->end() ? none : *it;
}

// Call after a successful Open. The hooks capture this, so the Content must outlive the runtime's
// use of them and must not be moved meanwhile.
void Content::Install(Runtime& runtime) const {
  runtime.Layers().Set(layers_);
  runtime.GetResources().SetRoot(root_);
  runtime.SetSceneFactory([this](Runtime& rt, int index) -> std::unique_ptr<Scene> {
    std::string error;
    auto scene = BuildScene(rt, index, error);
    // The factory has no error parameter, so the fault is logged here and the runtime just gets
    // null.
    if (!scene) Log::Error(error);
    return scene;
  });
  runtime.SetTemplateLoader([this](Runtime& rt, std::string_view name, std::string& error) {
    return LoadTemplate(rt, name, error);
  });
  // Each registered reader is called even when the project has no block for it; it then receives
  // null. The second argument is a label for its errors, such as "data/project.json:
  // /settings/physics".
  for (const auto& [module, read] : runtime.SettingsReaders())
    read(Settings(module), root_ + "/project.json: /settings/" + module);
}

bool Content::ReadScene(int index, Json& file, std::string& error) const {
  // Callers index buildList_ with the same index after success, so this check covers them too.
  if (index < 0 || index >= SceneCount()) {
    error = FileError(root_ + "/project.json", JsonPointer() / "buildList",
                      "no scene at build index " + std::to_string(index));
    return false;
  }
  return ReadJson(buildList_[index], file, error);
}

std::unique_ptr<Scene> Content::BuildScene(Runtime& runtime, int index, std::string& error) const {
  Json file;
  if (!ReadScene(index, file, error)) return nullptr;
  return BuildScene(runtime, index, file, root_ + "/" + buildList_[index], error);
}

bool Content::CheckScene(Runtime& runtime, int index, std::string& error) const {
  Json file;
  if (!ReadScene(index, file, error)) return false;
  // The objects are dropped as they are, never created: no scene, no services, no callbacks.
  FileLoader loader(runtime, root_ + "/" + buildList_[index]);
  // The same Load as in BuildScene. The loader's nodes are freed when it goes out of scope.
  return loader.Load(file, false, error);
}

std::unique_ptr<Scene> Content::BuildScene(Runtime& runtime, int index, const Json& file,
                                           const std::string& label, std::string& error) const {
  FileLoader loader(runtime, label);
  // Loading is finished before a Scene exists, so a fault leaves nothing to undo.
  if (!loader.Load(file, false, error)) return nullptr;
  // The default for a file without a string name: index 3 gives "Scene3".
  std::string name = "Scene" + std::to_string(index);
  if (auto n = file.find("name"); n != file.end() && n->is_string()) name = n->get<std::string>();
  auto scene = std::make_unique<Scene>(runtime, index, name);
  // Roots go in one by one so each keeps its subtree's nodes.
  std::map<SceneObject*, std::vector<std::unique_ptr<SceneObject>>> trees;
  // Sorts the flat list into one group per root. Root() works throughout, since moving a
  // unique_ptr leaves the object and its parent links in place.
  for (auto& n : loader.nodes) {
    SceneObject* root = &n->Root();
    trees[root].push_back(std::move(n));
  }
  // Goes by loader.roots and not by the map, whose order is that of pointer addresses; this keeps
  // the roots in file order.
  for (SceneObject* root : loader.roots) {
    auto& tree = trees[root];
    // Adopt wants the root first.
    auto it = std::find_if(tree.begin(), tree.end(), [&](auto& p) { return p.get() == root; });
    // The search can't fail, because a root is its own Root() and so was put in its own group.
    std::iter_swap(tree.begin(), it);
    scene->Adopt(std::move(tree), nullptr);
  }
  return scene;
}

Template Content::LoadTemplate(Runtime& runtime, std::string_view name, std::string& error) const {
  // A template already in the library is returned without reading the file again.
  if (Template t = runtime.Templates().Find(name)) return t;
  // Must come before the name is built into a file path.
  if (!Resources::IsSafeName(name)) {
    error = "\"" + std::string(name) + "\" is not a valid template name";
    return {};
  }
  std::string relative = "templates/" + std::string(name) + ".json";
  Json file;
  if (!ReadJson(relative, file, error)) return {};
  return LoadTemplate(runtime, name, file, root_ + "/" + relative, error);
}

Template Content::LoadTemplate(Runtime& runtime, std::string_view name, const Json& file,
                               const std::string& label, std::string& error) const {
  // If A holds B and B holds A, the set is {A, B} when A is asked for again, and the load stops
  // here instead of recursing without end.
  if (loadingTemplates_.count(name)) {
    error = "the template \"" + std::string(name) + "\" contains itself";
    return {};
  }
  loadingTemplates_.insert(std::string(name));
  FileLoader loader(runtime, label);
  bool ok = loader.Load(file, true, error);
  // Removed on failure as well, or a later attempt would be refused as containing itself. The find
  // always succeeds, since the name was inserted above and nested loads remove only their own.
  loadingTemplates_.erase(loadingTemplates_.find(name));
  if (!ok) return {};
  // Added only once fully loaded and checked, so the library never holds a partial template.
  return runtime.Templates().Add(std::string(name), std::move(loader.nodes));
}

// Walks from the object up to its root, putting each segment in front. The third "Judge" under
// "Town" gives "Town/Judge#2". It scans the siblings at each level, so wide levels cost time.
std::string ObjectPath(const SceneObject& object) {
  std::string path;
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    // A root's siblings are the scene's roots. An object with neither parent nor scene has none to
    // compare with and gets its bare name.
    const std::vector<SceneObject*>* siblings =
        o->Parent() ? &o->Parent()->Children()
                    : (o->GetScene() ? &o->GetScene()->Roots() : nullptr);
    int k = 0;
    if (siblings)
      for (SceneObject* s : *siblings) {
        if (s == o) break;
        // Adds 1 for each earlier sibling of the same name, which is the count that FindAmong runs
        // down.
        k += s->Name() == o->Name();
      }
    std::string seg = k ? o->Name() + "#" + std::to_string(k) : o->Name();
    path = path.empty() ? seg : seg + "/" + path;
  }
  return path;
}

// Takes one segment per step: "Town/Judge#1/Zone" finds Town among the roots, then the second
// Judge among its children, then Zone. The first missing segment ends the search with null.
SceneObject* FindByPath(const std::vector<SceneObject*>& roots, std::string_view path) {
  if (path.empty()) return nullptr;
  size_t slash = path.find('/');
  // Without a slash the length is npos, and substr then takes the whole path.
  SceneObject* at = FindAmong(roots, path.substr(0, slash));
  while (at && slash != std::string_view::npos) {
    path = path.substr(slash + 1);
    slash = path.find('/');
    at = FindAmong(at->Children(), path.substr(0, slash));
  }
  return at;
}

// Builds a fresh Json without changing the scene. Children are listed as paths and not nested, so
// each object has one flat entry.
Json DumpState(const Scene& scene) {
  SceneDumpContext ctx(&scene.GetRuntime().Layers());
  Json objects = Json::array();
  scene.ForEachObject([&](SceneObject& o) {
    Json entry;
    entry["path"] = ObjectPath(o);
    entry["name"] = o.Name();
    entry["tag"] = o.Tag();
    entry["layer"] = ctx.LayerName(o.Layer());
    entry["active"] = o.ActiveSelf();
    entry["activeInHierarchy"] = o.ActiveInHierarchy();
    // World values, whereas a content file's "position" sets the local one; for a child object the
    // two can differ.
    entry["position"] = FieldTraits<Vec3>::Save(o.Position(), ctx);
    entry["eulerAngles"] = FieldTraits<Vec3>::Save(o.EulerAngles(), ctx);
    Json children = Json::array();
    for (SceneObject* c : o.Children()) children.push_back(ObjectPath(*c));
    entry["children"] = children;
    Json components = Json::array();
    for (const auto& c : o.Components()) {
      // A destroyed component can still be in the list, so it is skipped here.
      if (c->IsDestroyed()) continue;
      Json cj;
      cj["type"] = c->Type().name;
      cj["enabled"] = c->Enabled();
      for (const FieldInfo& f : c->Type().fields) cj[f.name] = f.save(*c, ctx);
      components.push_back(std::move(cj));
    }
    entry["components"] = std::move(components);
    objects.push_back(std::move(entry));
  });
  Json statics = Json::object();
  for (const auto& [name, type] : scene.GetRuntime().Types().All()) {
    // Types without static fields are left out rather than written as empty objects.
    if (type->statics.empty()) continue;
    Json fields = Json::object();
    for (const StaticFieldInfo& f : type->statics) fields[f.name] = f.save(ctx);
    statics[name] = std::move(fields);
  }
  Json out;
  out["buildIndex"] = scene.BuildIndex();
  out["scene"] = scene.Name();
  out["frame"] = scene.GetTime().frameCount;
  out["time"] = scene.Clock();
  out["objects"] = std::move(objects);
  out["statics"] = std::move(statics);
  return out;
}

}  // namespace pt
