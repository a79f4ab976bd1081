// Template: owns the prototype scene and the copy plan recorded from it.
#include "platform/assets/template.h"

#include "platform/assets/clone_plan.h"
#include "platform/scene/scene.h"

namespace ink {

Template::Template(std::string path, std::string file)
    : path_(std::move(path)), file_(std::move(file)), scene_(std::make_unique<Scene>()) {}

Template::~Template() = default;

void Template::Seal() { plan_ = std::make_unique<detail::ClonePlan>(detail::BuildClonePlan(*root_)); }

size_t Template::objectCount() const { return plan_ ? plan_->nodes.size() : 0; }

const GameObject* Template::FindById(std::string_view id) const {
  auto it = ids_.find(std::string(id));
  return it == ids_.end() ? nullptr : it->second;
}

}  // namespace ink
