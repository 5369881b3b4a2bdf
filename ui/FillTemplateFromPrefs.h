#pragma once
// A text filled from stored text preferences: each binding names a placeholder of the template
// and the preference that fills it (or its default when the preference is absent).
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Class.h"
#include "engine/ui/Text.h"

// One placeholder and the preference that fills it (FillTemplateFromPrefs.Binding).
class FillTemplateFromPrefsBinding {
  TW_CLASS(FillTemplateFromPrefsBinding, void)
public:
  virtual ~FillTemplateFromPrefsBinding() = default;
  std::string templateKey;  // the placeholder's name
  std::string prefsKey;     // the stored text preference
  std::string defValue;     // used when the preference is absent
};

class FillTemplateFromPrefs : public engine::Behaviour {
  TW_CLASS(FillTemplateFromPrefs, engine::Behaviour)
public:
  using Binding = FillTemplateFromPrefsBinding;

  // The text filled; the object's own text when not set.
  engine::Ref<engine::Text> target;
  std::vector<Binding> bindings;
  // When to fill.
  bool fillOnStart = false;
  bool fillOnEnable = false;
  // The template; when empty, the target's text at the first fill (kept for later fills).
  std::string template_;

  void start() override;
  void onEnable() override;
  void fill();
};
