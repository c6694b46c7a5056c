// Panels: a second registry of menus, by object name, for buttons that switch screens by name.
#pragma once

#include "engine/base/handle.h"
#include "engine/base/scene.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace Tundrix_Engine {

class Menu;

class Panels : public engine::Component {
  public:
    // Every menu found under this object when the registry was filled, by its object's name.
    std::unordered_map<std::string, engine::Ref<Menu>> menusDic;

    // With `hidePreview`, calls Hide() on every registered menu first; then Show() on the
    // menu registered under `name`. A name that is not registered shows nothing (a log line
    // says so). Without `hidePreview` the named menu is shown over the others.
    void ShowPanel(std::string_view name, bool hidePreview);

    // The menu registered under `name`, or nullptr.
    Menu* Find(std::string_view name) const;

  protected:
    // Fills menusDic from the active objects at and under this one; a later menu with the
    // same name replaces the earlier one.
    void Start() override;
};

}  // namespace Tundrix_Engine
