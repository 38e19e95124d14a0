/*
 * Helpers that build interface scenes in code and move single component fields to and from JSON.
 * LoadField looks a field up by name and gives its loader a context that can find scene objects
 * but refuses templates and resources.
 */
#include "tests/ui/UiFixture.h"

namespace pt::uitest {

SceneObject* SceneLoadContext::ResolveObject(std::string_view path, std::string& error) {
  size_t slash = path.find('/');
  std::string_view root = path.substr(0, slash);
  for (SceneObject* r : scene_.Roots()) {
    if (r->Name() != root) continue;
    // "Canvas/Panel" is split into root "Canvas" and child path "Panel". When roots share a name,
    // one without that child is passed over and the search goes on.
    SceneObject* found = slash == std::string_view::npos ? r : r->FindChild(path.substr(slash + 1));
    if (found) return found;
  }
  error = "no object at \"" + std::string(path) + "\"";
  return nullptr;
}

Template SceneLoadContext::ResolveTemplate(std::string_view name, std::string& error) {
  error = "no template \"" + std::string(name) + "\"";
  return {};
}

const void* SceneLoadContext::ResolveResource(std::string_view, std::string_view,
                                              std::string& error) {
  error = "no resources here";
  return nullptr;
}

std::string LoadField(Component& c, const char* field, const Json& value, Scene& scene) {
  const FieldInfo* f = c.Type().FindField(field);
  // An unknown name comes back as an error text, before any load is tried.
  if (!f) return std::string("no field ") + field;
  SceneLoadContext ctx(scene);
  return f->load(c, value, ctx);
}

Json DumpFields(const Component& c) {
  NameDumpContext ctx;
  Json j = Json::object();
  for (const FieldInfo& f : c.Type().fields) j[f.name] = f.save(c, ctx);
  return j;
}

RectTransform& AddElement(Scene& scene, const std::string& name, SceneObject& parent, Vec2 position,
                          Vec2 size) {
  SceneObject& o = scene.CreateObject(name, &parent);
  RectTransform& rt = o.AddComponent<RectTransform>();
  // With both anchors on the parent's corner, sizeDelta is the element's own size and doesn't
  // depend on the parent's.
  rt.anchorMin = rt.anchorMax = {0, 0};
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  return rt;
}

Image& AddImage(Scene& scene, const std::string& name, SceneObject& parent, Vec2 position,
                Vec2 size) {
  return AddElement(scene, name, parent, position, size).Object().AddComponent<Image>();
}

void UiTest::Load(const std::function<void(Scene&, SceneObject& canvas)>& build) {
  world.Load([&](Scene& s) {
    // The canvas exists before build runs, so build can parent elements to it.
    SceneObject& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    build(s, canvas);
  });
}

}  // namespace pt::uitest
