#pragma once
// The economy's services to the layers below it: what a price is made of. The value types
// themselves (CommonValue, Value) are plain data of the framework (framework/data/Value.h) and
// hold their target as any behaviour; only the economy knows which behaviours are commodities.
// It answers that once, as a typed handle (the economy's own classes, known below it only by
// name), and every operation on a commodity takes that handle, so a behaviour that was never
// checked cannot be passed.
#include <functional>
#include <string>

class Commodity;        // can be paid and granted
class StaticCommodity;  // has an amount text (every Commodity is one)
class Value;

namespace engine {
class Behaviour;
class GameObject;
}  // namespace engine

namespace contracts {

class Economy {
public:
  virtual ~Economy() = default;
  // The target as a commodity that can be paid or granted; null when it is none.
  virtual Commodity* commodity(engine::Behaviour* target) const = 0;
  // The target as a commodity with an amount text; null when it is none.
  virtual StaticCommodity* staticCommodity(engine::Behaviour* target) const = 0;
  // The amount as text through the commodity's unit.
  virtual std::string amountString(StaticCommodity& commodity, float amount, bool includeUnit) const = 0;
  // Pays the amount from the commodity with the player dialogs on (the not-enough message or
  // store opens when it cannot be paid); `retry` runs when the store reports a purchase.
  // True when paid.
  virtual bool pay(Commodity& commodity, float amount, const std::string& placement, std::function<void()> retry) = 0;
  // Adds the amount to the commodity with its dialogs on, not cropped to its maximum. False
  // when the commodity refuses the amount.
  virtual bool grant(Commodity& commodity, float amount) = 0;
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
