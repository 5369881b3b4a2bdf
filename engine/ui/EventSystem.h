#pragma once
// Turns the pointer into UI events, once per frame (one EventSystem per scene; the last one
// enabled is current). It raycasts the UI under the pointer and sends, through the
// interfaces of EventInterfaces.h: enter and exit as the pointer moves over objects; down at
// a press (bubbling to the nearest handler); up and click at the release (click when the
// release is over the object that took the press); begin drag, drag and end drag to the
// nearest drag handler above the pressed point once the pointer moved pixelDragThreshold
// pixels; and select and deselect as presses move the selection. Each event goes to every
// enabled behaviour of the receiving object that implements its interface.
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class EventSystem : public UIBehaviour {
  TW_CLASS(EventSystem, UIBehaviour)
public:
  int pixelDragThreshold = 5;  // pixels the pointer must move before a drag begins

  // The event system in charge, or null.
  static EventSystem* current();
  // Every UI graphic under the screen point that takes raycasts, topmost first: overlays over
  // camera canvases over world canvases, then higher sorting layer, higher sorting order,
  // later in draw order (later siblings over earlier ones, children over parents).
  static std::vector<RaycastResult> raycastAll(Vector2 screenPoint);
  // Whether the pointer is over a UI graphic that takes raycasts.
  static bool isPointerOverUI();

  GameObject* currentSelectedGameObject() const { return _selected.get(); }
  // Moves the selection, sending deselect to the old object and select to the new one.
  void setSelectedGameObject(GameObject* object);
  // The pointer's state as the last processed frame left it.
  const PointerEventData& pointer() const { return _pointer; }

  void update() override;
  void onEnable() override;
  void onDisable() override;
  // One frame of pointer processing (update runs it).
  void process();

private:
  void press(GameObject* current);
  void release(GameObject* current);
  void hover(GameObject* current);
  void drag();

  PointerEventData _pointer;
  Ref<GameObject> _selected;
  Vector2 _lastPosition;
  bool _hasLast = false;
};

}  // namespace engine
