#pragma once
// A view of one key of a JSON object (an item's data or state, a run's results), bound by the
// owner of the data and re-read at each refresh. A second object answers when the first lacks
// the key, so a state shows its own value and otherwise the catalog's.
// The refresh is `refresh` in code and "update" to scenes: the engine's per-frame update must
// not redraw a view every frame.
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "framework/data/JSONParamizerStatic.h"

class PrefsViewer : public engine::Behaviour {
  TW_CLASS(PrefsViewer, engine::Behaviour)
public:
  std::string key;
  // When to refresh: each time enabled; at start (only without updateOnEnable); after binding.
  bool updateOnStart = false;
  bool updateOnEnable = true;
  bool updateOnInit = false;
  // Log missing data or keys.
  bool warnForMissingValue = false;
  // Bind an item's state first and its data behind it.
  bool useStateParamizer = false;
  // The bound objects (handles: the viewer reads the owner's objects, not copies).
  std::optional<JSONParamizerStatic> paramizer;
  std::optional<JSONParamizerStatic> fallbackParamizer;

  void start() override;
  void onEnable() override;

  // Binds data and, for an owned item, its state: with useStateParamizer the state is read
  // first and the data behind it; otherwise the data alone (an earlier fallback stays).
  void setParamizer(const JSONParamizerStatic& data, const JSONParamizerStatic* state);
  // The same for an item's views; the item classes live above this folder, so their owners
  // hand over the two views.
  void setParamizerFrom(const JSONParamizerStatic& data, const JSONParamizerStatic* state) {
    setParamizer(data, state);
  }
  // The bound object that holds the key, the primary first; none when neither does.
  const JSONParamizerStatic* getValidParamizerForKey() const;
  bool hasParamizer() const;
  bool hasKey() const;

  // The view's refresh; empty here.
  virtual void refresh() {}
};
