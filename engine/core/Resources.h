#pragma once
// Resources loaded by name (materials, animation graphs, sound clips...), each kind through a
// loader that an engine module registers. Loaded once, kept for the runtime's life.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace pt {

// What the runtime's resources hold: materials, animation graphs, sound clips each derive from it
// and are found under their kind's name, which fixes their type.
struct Resource {
  virtual ~Resource() = default;
};

class Resources {
 public:
  using Loader =
      std::function<std::shared_ptr<const Resource>(std::string_view name, std::string& error)>;

  void SetLoader(const std::string& kind, Loader loader) { loaders_[kind] = std::move(loader); }
  // The content folder that loaders read below.
  void SetRoot(std::string root) { root_ = std::move(root); }
  const std::string& Root() const { return root_; }
  void Add(const std::string& kind, const std::string& name, std::shared_ptr<const Resource> value);
  // The resource, loading it on first use; null with error set if there is none.
  const Resource* Find(std::string_view kind, std::string_view name, std::string& error);
  template <class T>
  const T* Get(std::string_view kind, std::string_view name) {
    static_assert(std::is_base_of_v<Resource, T>);
    std::string error;
    return static_cast<const T*>(Find(kind, name, error));
  }
  // Names that content may use for files: letters, digits, space, '_', '-', '.', '(' and ')',
  // never a path separator or "..": a name never reaches outside the content folder.
  static bool IsSafeName(std::string_view name);

 private:
  std::string root_;
  std::map<std::string, Loader, std::less<>> loaders_;
  std::map<std::string, std::shared_ptr<const Resource>, std::less<>> loaded_;  // "kind/name"
};

}  // namespace pt
