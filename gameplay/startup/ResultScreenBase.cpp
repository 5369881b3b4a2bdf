#include "gameplay/startup/ResultScreenBase.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "gameplay/core/GameManagerBase.h"
#include "ui/PrefsViewer.h"

TW_REGISTER(ResultScreenBase) { r.method("bindResults", &ResultScreenBase::bindResults); }

void ResultScreenBase::onEnable() { bindResults(); }

void ResultScreenBase::bindResults() {
  GameManagerBase* game = GameManagerBase::i();
  if (!game) return;
  // A viewer refreshes when it is enabled; one that is already on redraws at once.
  for (PrefsViewer* viewer : gameObject()->getComponentsInChildren<PrefsViewer>(true)) {
    viewer->setParamizer(game->gameplayResults, nullptr);
    if (viewer->isActiveAndEnabled()) viewer->refresh();
  }
}
