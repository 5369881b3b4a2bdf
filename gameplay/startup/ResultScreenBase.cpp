#include "gameplay/startup/ResultScreenBase.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/UICast.h"
#include "gameplay/core/GameManagerBase.h"
#include "ui/PrefsViewer.h"

TW_REGISTER(ResultScreenBase) { r.method("bindResults", &ResultScreenBase::bindResults); }

void ResultScreenBase::onEnable() { bindResults(); }

namespace {
// The viewers below, hidden ones included, in hierarchy order (getComponentsInChildren's),
// told by the registry's type chain: the screen's whole tree is asked at every run's end.
void collectViewers(engine::GameObject* o, std::vector<PrefsViewer*>& out) {
  for (auto& c : o->components())
    if (auto* v = engine::uiCast<PrefsViewer>(c.get())) out.push_back(v);
  for (size_t i = 0; i < o->childCount(); ++i) collectViewers(o->child(i), out);
}
}  // namespace

void ResultScreenBase::bindResults() {
  GameManagerBase* game = GameManagerBase::i();
  if (!game) return;
  std::vector<PrefsViewer*> viewers;
  collectViewers(gameObject(), viewers);
  // A viewer refreshes when it is enabled; one that is already on redraws at once.
  for (PrefsViewer* viewer : viewers) {
    viewer->setParamizer(game->gameplayResults, nullptr);
    if (viewer->isActiveAndEnabled()) viewer->refresh();
  }
}
