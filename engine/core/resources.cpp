#include "engine/core/resources.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace bb {

Resources::Resources(Engine& engine) : engine_(engine), templates_(std::make_unique<Scene>(engine, false)) {}
Resources::~Resources() = default;

std::string Resources::key(std::type_index t, std::string_view name) {
  std::string k = t.name();
  k += '\x1f';
  k += name;
  return k;
}

namespace {
void key_into(std::string& k, std::type_index t, std::string_view name) {
  k.assign(t.name());
  k += '\x1f';
  k += name;
}
}  // namespace

void Resources::add_template(std::string name, std::function<void(Object& root)> build) {
  template_builders_[std::move(name)] = std::move(build);
}

bool Resources::has_template(std::string_view name) const {
  return template_builders_.count(std::string(name)) != 0;
}

Object* Resources::template_object(std::string_view name) {
  std::string n(name);
  if (auto it = template_objects_.find(n); it != template_objects_.end()) return it->second;
  auto b = template_builders_.find(n);
  if (b == template_builders_.end()) {
    if (reported_.insert("template:" + n).second) debug_log("resources: no template named \"" + n + "\"");
    return nullptr;
  }
  Object* root = templates_->create(n);
  template_objects_[n] = root;  // before building, so a lookup from inside the build finds it
  b->second(*root);
  return root;
}

std::shared_ptr<void> Resources::get_erased(std::type_index t, std::string_view name) {
  std::string& k = lookup_;
  key_into(k, t, name);
  if (auto it = cache_.find(k); it != cache_.end()) return it->second;
  auto held = held_.find(k);
  if (held != held_.end())
    if (auto asset = held->second.lock()) return asset;
  auto m = makers_.find(k);
  if (m == makers_.end()) {
    if (reported_.insert(k).second) debug_log("resources: no asset named \"" + std::string(name) + "\"");
    return nullptr;
  }
  auto made = m->second.make();
  if (m->second.keep) cache_[k] = made;
  else if (held != held_.end()) held->second = made;
  else held_[k] = made;
  return made;
}

}  // namespace bb
