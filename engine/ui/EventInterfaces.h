#pragma once
// The interfaces an object's components implement to receive UI events. The event system
// finds them with dynamic_cast; every enabled behaviour of the receiving object that
// implements one gets the call.
#include "engine/ui/PointerEventData.h"

namespace engine {

class IEventSystemHandler {
public:
  virtual ~IEventSystemHandler() = default;
};
class IPointerEnterHandler : public virtual IEventSystemHandler {
public:
  virtual void onPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
public:
  virtual void onPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
public:
  virtual void onPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
public:
  virtual void onPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
public:
  virtual void onPointerClick(PointerEventData& e) = 0;
};
// Told at the press when the object is the drag target, before any drag begins.
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
public:
  virtual void onInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
public:
  virtual void onBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
public:
  virtual void onDrag(PointerEventData& e) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
public:
  virtual void onEndDrag(PointerEventData& e) = 0;
};
// The object under the pointer when a drag ends.
class IDropHandler : public virtual IEventSystemHandler {
public:
  virtual void onDrop(PointerEventData& e) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
public:
  virtual void onScroll(PointerEventData& e) = 0;
};
class ISelectHandler : public virtual IEventSystemHandler {
public:
  virtual void onSelect(BaseEventData& e) = 0;
};
class IDeselectHandler : public virtual IEventSystemHandler {
public:
  virtual void onDeselect(BaseEventData& e) = 0;
};

}  // namespace engine
