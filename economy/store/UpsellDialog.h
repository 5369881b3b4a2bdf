#pragma once
// The offer shown between runs. It keeps a show frequency, a show counter and whether the
// player visited the store this session, but shows nothing yet: show leaves the dialog as it
// is, and only hide changes it.
#include "engine/core/Ref.h"
#include "framework/core/Singleton.h"

namespace engine {
class GameObject;
}

class UpsellDialog : public SingletonBehaviour<UpsellDialog> {
  TW_CLASS(UpsellDialog, engine::Behaviour)
public:
  // The dialog's root.
  engine::Ref<engine::GameObject> root;
  // Every how many runs it would show.
  int frequency = 4;
  bool debug = false;
  // Times asked to show.
  int shows = 0;
  // The store was visited in this session.
  bool visitedInThisSession = false;

  // Called at the end of every run; has no effect on the dialog.
  void show();
  void markVisit() { visitedInThisSession = true; }
  // Deactivates root.
  void hide();
};
