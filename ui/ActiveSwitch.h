#pragma once
// Switches the direct children of its object: one (or a few) at a time by object or by name,
// additively, or back to a recorded set. Names are child names or "A/B" paths.
#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class ActiveSwitch : public engine::Behaviour {
  TW_CLASS(ActiveSwitch, engine::Behaviour)
public:
  bool deactivateAllOnAwake = false;                   // every child off at creation
  std::vector<engine::Ref<engine::Transform>> recordedState;  // children active at the last recordState

  void deactivateAll();
  // Some child's own active flag is set.
  bool isAnyActive() const;
  engine::GameObject* getFirstActive() const;
  // The named child's own active flag; false when it is missing.
  bool isActive(std::string_view name) const;
  engine::GameObject* get(std::string_view name) const;

  // Every child active exactly when it is one of these.
  void setActive(engine::GameObject* a, engine::GameObject* b = nullptr, engine::GameObject* c = nullptr);
  // Nothing when the child is missing or already active (others then keep their state).
  void setActive(std::string_view name);
  // Nothing unless every named child exists.
  void setActive(std::string_view a, std::string_view b);
  void setActive(std::string_view a, std::string_view b, std::string_view c);
  // Each named child that exists gets the state; the others keep theirs.
  void setActiveAdditive(std::string_view a, bool state);
  void setActiveAdditive(std::string_view a, std::string_view b, bool state);
  void setActiveAdditive(std::string_view a, std::string_view b, std::string_view c, bool state);

  void recordState();
  void returnToLastState();

  void awake() override;

private:
  void setActiveNamed(std::initializer_list<std::string_view> names);
  void setAdditive(std::initializer_list<std::string_view> names, bool state);
};
