/*
 * Keeps resources in one map keyed "kind/name", filled directly by Add or, on a miss in Find, by
 * the loader registered for that kind.
 */
#include "engine/core/Resources.h"

namespace pt {

void Resources::Add(const std::string& kind, const std::string& name,
                    std::shared_ptr<const Resource> value) {
  // Replaces an entry already under this key, releasing the map's share of the old resource.
  loaded_[kind + "/" + name] = std::move(value);
}

const Resource* Resources::Find(std::string_view kind, std::string_view name, std::string& error) {
  std::string key = std::string(kind) + "/" + std::string(name);
  // Looked up before the name check, so what Add stored is found even under a name IsSafeName
  // refuses.
  if (auto it = loaded_.find(key); it != loaded_.end()) return it->second.get();
  if (!IsSafeName(name)) {
    error = "\"" + std::string(name) + "\" is not a valid " + std::string(kind) + " name";
    return nullptr;
  }
  auto loader = loaders_.find(kind);
  if (loader == loaders_.end()) {
    error = "no " + std::string(kind) + " named \"" + std::string(name) + "\"";
    return nullptr;
  }
  std::shared_ptr<const Resource> value = loader->second(name, error);
  // A failed load is not stored, so the next Find runs the loader again.
  if (!value) {
    if (error.empty()) error = "no " + std::string(kind) + " named \"" + std::string(name) + "\"";
    return nullptr;
  }
  const Resource* raw = value.get();
  loaded_[key] = std::move(value);
  return raw;
}

bool Resources::IsSafeName(std::string_view name) {
  // Two dots are refused anywhere: "a..b" fails, "a.b" passes.
  if (name.empty() || name.size() > 128 || name == "." || name.find("..") != std::string_view::npos)
    return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == ' ' || c == '_' || c == '-' || c == '.' || c == '(' || c == ')';
    if (!ok) return false;
  }
  return true;
}

}  // namespace pt
