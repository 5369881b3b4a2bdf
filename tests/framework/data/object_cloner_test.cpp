// The two deep-copy operations: both copy the object's own class through a base, the
// serialising one makes new nested objects, the reflection one shares them, and a class that
// cannot be made from nothing gives none.
#include <gtest/gtest.h>

#include "DataFixture.h"
#include "economy/CommodityValue.h"
#include "economy/Currency.h"
#include "engine/reflect/Registry.h"
#include "framework/data/ObjectCloner.h"
#include "framework/time/Timer.h"

using namespace engine;
using namespace datatest;

namespace clonertest {

// Registered, but with no parameterless constructor.
class XOnlyWithArgument {
  // Registration makes the class known to the registry, but its only constructor takes an int, so
  // a cloner has no way to make an instance before filling in the members.
  TW_CLASS(XOnlyWithArgument, void)
public:
  explicit XOnlyWithArgument(int n) : n(n) {}
  virtual ~XOnlyWithArgument() = default;
  int n;
};

}  // namespace clonertest

TW_REGISTER(clonertest::XOnlyWithArgument) { r.field("n", &clonertest::XOnlyWithArgument::n); }

namespace {

class ObjectClonerTest : public DataTest {
protected:
  void SetUp() override {
    DataTest::SetUp();
    coins = GameObject::create("Coins")->addComponent<Currency>();
  }
  Currency* coins = nullptr;
};

TEST_F(ObjectClonerTest, BothCopyTheObjectsOwnClassAndItsMembers) {
  CurrencyValue price(coins, 12);
  // The cloners are handed a plain Value reference. A clone that went by the static type would
  // come back as a Value, and the dynamic_cast below would give null.
  const Value& asBase = price;
  using Clone = std::shared_ptr<Value> (*)(const Value&);
  // The lambdas capture nothing, so both convert to the one function pointer type and the same
  // checks can run over either operation.
  const std::pair<const char*, Clone> ways[] = {
      {"serialising", [](const Value& v) { return ObjectCloner::cloneSerializableObject(v); }},
      {"reflection", [](const Value& v) { return ObjectCloner::cloneWithReflection(v); }},
  };
  for (auto& [how, clone] : ways) {
    SCOPED_TRACE(how);
    std::shared_ptr<Value> copy = clone(asBase);
    ASSERT_TRUE(copy);
    auto* typed = dynamic_cast<CurrencyValue*>(copy.get());
    ASSERT_TRUE(typed) << copy->type().name();
    EXPECT_EQ(typed->_commodity(), coins);
    EXPECT_EQ(typed->amount, 12.0f);
    // Writing 1 to the copy and still reading 12 from the original shows that the two have
    // separate storage.
    typed->amount = 1;
    EXPECT_EQ(price.amount, 12.0f) << "a copy, not the object";
  }
}

TEST_F(ObjectClonerTest, SerialisingMakesNewNestedObjectsAndReflectionSharesThem) {
  // The price is the nested object of interest: a shared_ptr member, where the two operations part
  // ways. The other arguments are plain values that both must copy.
  Timer timer(30, std::make_shared<CurrencyValue>(coins, 4), Timer::Type::REPEATED, 3);
  auto deep = ObjectCloner::cloneSerializableObject(timer);
  auto shallow = ObjectCloner::cloneWithReflection(timer);
  ASSERT_TRUE(deep && shallow);
  for (const Timer* t : {deep.get(), shallow.get()}) {
    EXPECT_EQ(t->timerType, Timer::Type::REPEATED);
    EXPECT_EQ(t->duration, 30);
    EXPECT_EQ(t->repeatTimes, 3);
    EXPECT_EQ(t->_id(), timer._id());
    ASSERT_TRUE(t->skipPrice);
    EXPECT_EQ(t->skipPrice->_target(), coins);
    EXPECT_EQ(t->skipPrice->amount, 4.0f);
  }
  // This compares pointers, not contents. The loop above has already shown equal contents in both
  // clones, so only the identity of the price object tells them apart.
  EXPECT_NE(deep->skipPrice, timer.skipPrice);
  EXPECT_EQ(shallow->skipPrice, timer.skipPrice);
}

TEST_F(ObjectClonerTest, AClassThatCannotBeMadeFromNothingGivesNone) {
  clonertest::XOnlyWithArgument only(3);
  LogCapture log;
  EXPECT_EQ(ObjectCloner::cloneSerializableObject(only), nullptr);
  EXPECT_EQ(ObjectCloner::cloneWithReflection(only), nullptr);
  // Each refused clone reports one error of its own, so two calls give two.
  EXPECT_EQ(log.count(LogLevel::Error), 2);
  EXPECT_TRUE(log.contains("XOnlyWithArgument cannot be made"));
}

}  // namespace
