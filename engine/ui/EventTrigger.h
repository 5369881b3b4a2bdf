/*
 * Forwards the UI events its object receives to raise, each under its own EventTriggerType; raise
 * walks triggers and invokes the callback of every entry with that eventID. The event data stops
 * at the handlers, so callbacks get no arguments. ExecuteEvents finds handlers by interface, so an
 * enabled trigger counts as a handler of every interface it implements even with an empty list,
 * and a bubbling press stops at its object.
 */
#pragma once
// Raises scene-set events for the UI events its object receives: a list of entries, each an
// event type and the Event to raise for it.
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

enum class EventTriggerType {
  PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, Drag, Drop, Scroll, UpdateSelected, Select,
  Deselect, Move, InitializePotentialDrag, BeginDrag, EndDrag, Submit, Cancel
};

// A further event needs its interface in this list, an enumerator and an override that calls
// raise; without the interface the dynamic_cast in ExecuteEvents would not match.
class EventTrigger : public UIBehaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public ISelectHandler,
                     public IDeselectHandler {
  TW_CLASS(EventTrigger, UIBehaviour)
public:
  // Several entries may share one eventID: two PointerClick entries both run on one click, in list
  // order.
  struct Entry {
    TW_CLASS(Entry, void)
  public:
    EventTriggerType eventID = EventTriggerType::PointerClick;  // the event type
    Event<> callback;                                           // raised for it
    Entry() = default;
    virtual ~Entry() = default;
    // Declaring the copies and the destructor suppresses the implicit moves, so triggers copies
    // its entries, callback included, when it grows.
    Entry(const Entry&) = default;
    Entry& operator=(const Entry&) = default;
  };

  std::vector<Entry> triggers;  // what to raise, in order

  // Raises every entry of the type (as the events do).
  void raise(EventTriggerType type);

  void onPointerEnter(PointerEventData&) override { raise(EventTriggerType::PointerEnter); }
  void onPointerExit(PointerEventData&) override { raise(EventTriggerType::PointerExit); }
  void onPointerDown(PointerEventData&) override { raise(EventTriggerType::PointerDown); }
  void onPointerUp(PointerEventData&) override { raise(EventTriggerType::PointerUp); }
  void onPointerClick(PointerEventData&) override { raise(EventTriggerType::PointerClick); }
  void onInitializePotentialDrag(PointerEventData&) override { raise(EventTriggerType::InitializePotentialDrag); }
  void onBeginDrag(PointerEventData&) override { raise(EventTriggerType::BeginDrag); }
  void onDrag(PointerEventData&) override { raise(EventTriggerType::Drag); }
  void onEndDrag(PointerEventData&) override { raise(EventTriggerType::EndDrag); }
  void onDrop(PointerEventData&) override { raise(EventTriggerType::Drop); }
  void onSelect(BaseEventData&) override { raise(EventTriggerType::Select); }
  void onDeselect(BaseEventData&) override { raise(EventTriggerType::Deselect); }
};

}  // namespace engine
