#include "engine/ui/EventTrigger.h"

#include "engine/reflect/Registry.h"

namespace engine {

TW_REGISTER_AS(EventTrigger::Entry, "EventTrigger.Entry") {
  r.field("eventID", &EventTrigger::Entry::eventID);
  r.field("callback", &EventTrigger::Entry::callback);
}

TW_REGISTER(EventTrigger) { r.field("triggers", &EventTrigger::triggers); }

void EventTrigger::raise(EventTriggerType type) {
  // Entries may be edited by their listeners; walk by index over a size taken first.
  size_t n = triggers.size();
  for (size_t i = 0; i < n && i < triggers.size(); ++i)
    if (triggers[i].eventID == type) triggers[i].callback.invoke();
}

}  // namespace engine
