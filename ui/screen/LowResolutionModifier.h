#pragma once
// Adapts the interface to screens of low height (at most heightLimit pixels): swaps fonts
// (optionally resizing the texts) and strengthens shadow and outline distances under the
// interface root and the pool root.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "framework/core/VersionMask.h"

class LowResolutionModifier : public engine::Behaviour {
  TW_CLASS(LowResolutionModifier, engine::Behaviour)
public:
  // One font swap.
  class FontSubstitution {
    TW_CLASS(FontSubstitution, void)
  public:
    virtual ~FontSubstitution() = default;
    FontSubstitution() = default;
    FontSubstitution(std::string o, std::string s, float m) : original(std::move(o)), substitute(std::move(s)), sizeMultiply(m) {}
    FontSubstitution(const FontSubstitution&) = default;
    FontSubstitution& operator=(const FontSubstitution&) = default;

    std::string original;    // font replaced (empty: this swap is off)
    std::string substitute;  // font put in its place (empty: this swap is off)
    float sizeMultiply = 1;  // factor on the font size
  };

  void awake() override;
  void start() override;
  // Runs the adaptation when the variant and the screen height call for it.
  void process();
  // Returns the number of texts changed.
  int substituteFonts(const std::vector<engine::Text*>& texts);
  // Returns the number of effects changed.
  int multiplyShadows(const std::vector<engine::Shadow*>& effects);

  engine::Ref<engine::GameObject> uiRoot;    // root of the interface
  engine::Ref<engine::GameObject> poolRoot;  // root where pooled templates are parked
  VersionMask modifyVersions;                // variants the adaptation runs in
  float heightLimit = 750;                   // screen height in pixels at or below which it runs
  std::vector<FontSubstitution> fontSubstitutions;  // swaps in order
  float multiplyEffectsBy = 2;               // factor on shadow distances
  bool includeInactive = true;               // inactive texts and effects too
  bool processOnAwake = false;               // run at creation
  bool processOnStart = true;                // run at start
  bool debug = false;                        // log the work
};
