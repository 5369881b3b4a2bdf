#pragma once
// The economy's services to the layers below it: what a price is made of. The value types
// themselves (CommonValue, Value) are plain data of the framework (framework/data/Value.h); the
// commodity behind a value is known only to the economy, so these answer for it.
#include <functional>
#include <string>

class Value;

namespace engine {
class Behaviour;
class GameObject;
}

namespace contracts {

class Economy {
public:
  virtual ~Economy() = default;
  // Whether the object is a commodity, so a value with it as target can be paid or granted.
  virtual bool isCommodity(const engine::Behaviour* target) const = 0;
  // The amount as text through the commodity's unit; empty when the target is no commodity.
  virtual std::string amountString(engine::Behaviour* target, float amount, bool includeUnit) const = 0;
  // Pays the amount from the commodity with the player dialogs on (the not-enough message or
  // store opens when it cannot be paid); `retry` runs when the store reports a purchase.
  // True when paid.
  virtual bool pay(engine::Behaviour* target, float amount, const std::string& placement,
                   std::function<void()> retry) = 0;
  // Adds the amount to the commodity with its dialogs on, not cropped to its maximum. False
  // when the target is no commodity or refuses the amount.
  virtual bool grant(engine::Behaviour* target, float amount) = 0;
  // Shows the value on the object's amount display: the template (empty for the bare amount)
  // with its "value" placeholder filled with the amount text, the unit when the display asks
  // for it, and the commodity's icon. False when the object holds no amount display.
  virtual bool showValue(engine::GameObject* /*display*/, const Value& /*value*/, const std::string& /*templ*/) {
    return false;
  }
  // Writes the text as the amount of an amount display of the economy. False when the
  // behaviour is no amount display.
  virtual bool showAmountText(engine::Behaviour* /*display*/, const std::string& /*amountText*/) { return false; }
};

}  // namespace contracts
