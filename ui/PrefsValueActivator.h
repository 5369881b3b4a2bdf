#pragma once
// Shows an object exactly when the bound data holds the viewer's key.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "ui/PrefsViewer.h"

class PrefsValueActivator : public PrefsViewer {
  TW_CLASS(PrefsValueActivator, PrefsViewer)
public:
  engine::Ref<engine::GameObject> activateObject;

  void refresh() override;
};
