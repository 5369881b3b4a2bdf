#include "gameplay/startup/ResultScreenBase.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/UICast.h"
#include "gameplay/core/GameManagerBase.h"
#include "ui/PrefsViewer.h"

TW_REGISTER(ResultScreenBase) { r.method("bindResults", &ResultScreenBase::bindResults); }

void ResultScreenBase::onEnable() { bindResults(); }

void ResultScreenBase::bindResults() {
  GameManagerBase* game = GameManagerBase::i();
  if (!game) return;
  // The screen's whole tree is asked at every run's end: without a dynamic_cast per component.
  std::vector<PrefsViewer*> viewers;
  engine::uiComponentsInChildren(gameObject(), viewers);
  // A viewer refreshes when it is enabled; one that is already on redraws at once.
  for (PrefsViewer* viewer : viewers) {
    viewer->setParamizer(game->gameplayResults, nullptr);
    if (viewer->isActiveAndEnabled()) viewer->refresh();
  }
}
