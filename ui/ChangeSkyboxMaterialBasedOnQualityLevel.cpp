/*
 * Compares the quality level with a limit once, at awake, and hands the cheaper material to the
 * first component on the object that is a SkyMaterialReceiver. A later change of quality level has
 * no effect here.
 */
#include "ui/ChangeSkyboxMaterialBasedOnQualityLevel.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "engine/render/QualitySettings.h"
#include "ui/SkyMaterialReceiver.h"

using namespace engine;

TW_REGISTER(ChangeSkyboxMaterialBasedOnQualityLevel) {
  r.field("changeFrom", &ChangeSkyboxMaterialBasedOnQualityLevel::changeFrom);
  r.field("optimizedMaterial", &ChangeSkyboxMaterialBasedOnQualityLevel::optimizedMaterial);
}

void ChangeSkyboxMaterialBasedOnQualityLevel::awake() {
  // With changeFrom at 2, level 2 still swaps and level 3 keeps its material.
  if (QualitySettings::getQualityLevel() > changeFrom) return;
  for (Component* c : gameObject()->getComponents<Component>())
    if (auto* sky = dynamic_cast<SkyMaterialReceiver*>(c)) {
      sky->setSkyMaterial(optimizedMaterial);
      return;
    }
}
