#pragma once
// The facade to a web game portal's SDK and the web build's canvas-scale adjustment. This
// platform has neither a portal nor a web build: the notices do nothing, a new record is only
// noted once, and adverts are always allowed.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Class.h"
#include "framework/core/Singleton.h"
#include "ui/MessageBoxView.h"

namespace engine {
class CanvasScaler;
}

class WebPortalManager : public SingletonBehaviour<WebPortalManager> {
  TW_CLASS(WebPortalManager, engine::Behaviour)
public:
  bool verbose = false;
  // A new record was reported in this run.
  bool recordNotified = false;
  // Shown by a portal that blocks adverts; no portal here blocks them.
  MessageBoxView adsBlockedMessage;

  void NotifyLoadingFinished();
  void NotifyStartGameplay();
  void NotifyEndGameplay();
  void NotifyFunEvent(bool bigFun);
  void NotifyNewRecord();
  bool CheckAndNotifyIfAdsAllowed();
};

// A web build's canvas match; nothing to adjust on this platform.
class WebCanvasScaleModifier : public engine::Behaviour {
  TW_CLASS(WebCanvasScaleModifier, engine::Behaviour)
public:
  engine::Ref<engine::CanvasScaler> canvasScaler;
  float match = -1;
};
