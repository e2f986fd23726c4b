#pragma once
// Resources loaded by name: templates (objects to copy) and typed assets (clips, materials,
// textures...). Content registers a maker per name; the first load makes and caches it.
// The same name may name assets of different kinds.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace bb {

class Engine;
class Object;
class Scene;

class Resources {
 public:
  explicit Resources(Engine& engine);
  ~Resources();

  /// Registers a template: `build` fills in the original's components and children.
  void add_template(std::string name, std::function<void(Object& root)> build);
  /// The template's original object (built on first use), or nullptr for an unknown name.
  /// Originals live outside the scene: they are never found, never run handlers, and survive reloads.
  Object* template_object(std::string_view name);
  bool has_template(std::string_view name) const;
  /// Builds every registered template not built yet, so that no copy made later builds one.
  void build_templates();
  /// Calls fn(original) for every template built so far.
  template <class Fn>
  void for_each_built_template(Fn&& fn) const {
    for (const auto& entry : template_objects_) fn(*entry.second);
  }

  /// Registers an asset maker. A kept asset (the default) is made once and held for the
  /// engine's life; one not kept is held only while someone else holds it, and made again when
  /// asked for after that (large assets used now and then, such as songs).
  template <class T>
  void add(std::string name, std::function<std::shared_ptr<T>()> make, bool keep = true) {
    makers_[key(typeid(T), name)] = {[m = std::move(make)]() -> std::shared_ptr<void> { return m(); }, keep};
  }
  /// Makes the assets of type T named in `names` on a background thread and holds them until the
  /// next prefetch of type T, so that a get() of one made by then returns at once (one still being
  /// made is waited for by the maker's own lock, if it has one). Unknown names are skipped. The
  /// same set again changes nothing; an asset left out of a new set is let go once the new set is
  /// made (held from then on only while used). Makers prefetched must be safe to call from
  /// another thread.
  template <class T>
  void prefetch(const std::vector<std::string_view>& names) {
    prefetch_erased(typeid(T), names);
  }
  /// True when the last prefetch of type T named `name` and has made it: a get() now returns it
  /// at once.
  template <class T>
  bool made_ahead(std::string_view name) {
    return made_ahead_erased(typeid(T), name);
  }
  /// The asset of type T under `name`, or nullptr (reported once) when there is none.
  template <class T>
  std::shared_ptr<T> get(std::string_view name) {
    return std::static_pointer_cast<T>(get_erased(typeid(T), name));
  }

 private:
  static std::string key(std::type_index t, std::string_view name);
  std::shared_ptr<void> get_erased(std::type_index t, std::string_view name);
  void prefetch_erased(std::type_index t, const std::vector<std::string_view>& names);
  bool made_ahead_erased(std::type_index t, std::string_view name);
  /// What the last prefetch of type t made under key `k`, or nullptr.
  std::shared_ptr<void> prefetched(std::type_index t, const std::string& k);

  Engine& engine_;
  std::unique_ptr<Scene> templates_;
  std::unordered_map<std::string, std::function<void(Object&)>> template_builders_;
  std::unordered_map<std::string, Object*> template_objects_;
  struct Maker {
    std::function<std::shared_ptr<void>()> make;
    bool keep = true;
  };
  std::unordered_map<std::string, Maker> makers_;
  std::unordered_map<std::string, std::shared_ptr<void>> cache_;
  std::unordered_map<std::string, std::weak_ptr<void>> held_;  // assets not kept
  std::string lookup_;  // the key being looked up (kept, so a lookup does not allocate)
  std::unordered_set<std::string> reported_;
  struct Prefetch;  // one background set per asset type
  std::unordered_map<std::type_index, std::unique_ptr<Prefetch>> prefetches_;
};

}  // namespace bb
