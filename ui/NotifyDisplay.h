#pragma once
// A count badge: shown with the count filled into its template, hidden when empty.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class NotifyDisplay : public engine::Behaviour {
  TW_CLASS(NotifyDisplay, engine::Behaviour)
public:
  // Activates the badge and shows the count through textTemplate's "amount".
  void setTo(int count);
  // Hides the badge.
  void setToEmpty();

  engine::Ref<engine::Text> text;
  std::string textTemplate = "${amount}";
};
