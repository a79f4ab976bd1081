// A loaded, validated template: a prototype object tree that is never awake and never part of a
// game scene, from which Instantiate makes copies. Templates are shared and immutable once loaded.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ink {

class GameObject;
class Scene;
namespace detail {
struct ClonePlan;
struct TemplateAccess;
}  // namespace detail

class Template {
 public:
  ~Template();
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;

  const std::string& path() const { return path_; }  // resource path, "Level/Level12"
  const std::string& file() const { return file_; }  // the file it was read from
  // The prototype's root, for reading only (its components never run).
  const GameObject& root() const { return *root_; }
  size_t objectCount() const;
  // A node by its id in the file, or "instanceId/innerId" inside a prefab instance.
  const GameObject* FindById(std::string_view id) const;

 private:
  friend class TemplateLoader;
  friend struct detail::TemplateAccess;
  Template(std::string path, std::string file);
  void Seal();  // records the copy plan once the prototype is complete

  std::string path_, file_;
  std::unique_ptr<Scene> scene_;  // owns the prototype; declared first so it goes last
  GameObject* root_ = nullptr;
  std::unordered_map<std::string, GameObject*> ids_;
  std::unique_ptr<detail::ClonePlan> plan_;
};

enum class LoadStatus { Ok, NotFound, Invalid };

// What loading a template gave. A missing file is NotFound without any error line; a broken one is
// Invalid with every problem found, each as "file: /json/pointer: reason".
struct LoadResult {
  LoadStatus status = LoadStatus::NotFound;
  std::shared_ptr<const Template> value;
  std::vector<std::string> errors;

  explicit operator bool() const { return status == LoadStatus::Ok; }
  const Template& operator*() const { return *value; }
  const Template* operator->() const { return value.get(); }
};

}  // namespace ink
