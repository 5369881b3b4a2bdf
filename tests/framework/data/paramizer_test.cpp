// Typed JSON access: the getters' conversion table, the setters, and the value readers.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "DataFixture.h"
#include "TestCommodity.h"
#include "economy/Currency.h"
#include "economy/CommodityValue.h"
#include "framework/data/JSONParamizer.h"
#include "framework/time/TimeTools.h"

using namespace engine;
using namespace datatest;

namespace {

class ParamizerTest : public DataTest {};

// The parse result is dereferenced without a check, so the text given here must be valid JSON.
JSONNode parsed(const char* text) { return *JSONNode::parse(text); }

TEST(ParamizerGetters, ConvertOnlyWhatTheirKindAllows) {
  JSONParamizerStatic p(parsed(R"({"f39": 3.9, "fneg": -0.5, "f27": 2.7, "fm25": -2.5, "text12": "12", "big": 1e12,
                                   "bigInt": 3000000000, "nul": null, "t": true, "one": 1, "i": 7, "obj": {"a": 1}})"));
  // An empty optional means that the getter does not accept the stored value and hands back
  // whatever default the caller passed.
  struct Case {
    const char* key;
    std::optional<int> asInt;  // none: the default
    std::optional<double> asNumber;
    std::optional<bool> asBool;
    std::optional<const char*> asString;
  };
  // Fractions become ints by rounding down, not by cutting off: 3.9 gives 3, but -0.5 gives -1 and
  // -2.5 gives -3. Kinds are not mixed either: the text "12" is no number, true is no int and 1 is
  // no bool.
  const Case cases[] = {
      {"f39", 3, 3.9, {}, {}},
      {"fneg", -1, -0.5, {}, {}},
      {"f27", 2, 2.7, {}, {}},
      {"fm25", -3, -2.5, {}, {}},
      {"text12", {}, {}, {}, "12"},
      {"big", {}, 1e12, {}, {}},
      {"bigInt", {}, 3e9, {}, {}},
      {"nul", {}, {}, {}, {}},
      {"t", {}, {}, true, {}},
      {"one", 1, 1.0, {}, {}},
      {"i", 7, 7.0, {}, {}},
      {"obj", {}, {}, {}, {}},
      {"missing", {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A new capture for each key keeps a warning about one from counting against the next.
    LogCapture log;
    // The default -7 is no expected result in the table, so a fallback cannot be mistaken for a
    // converted value. Without a default the int getter falls back to 0.
    EXPECT_EQ(p.getInt(c.key, -7), c.asInt.value_or(-7));
    EXPECT_EQ(p.getInt(c.key), c.asInt.value_or(0));
    EXPECT_FLOAT_EQ(p.getFloat(c.key, -7.5f), float(c.asNumber.value_or(-7.5)));
    EXPECT_DOUBLE_EQ(p.getDouble(c.key, -7.25), c.asNumber.value_or(-7.25));
    // Asking with both defaults exposes a hidden conversion: for "one" the answer must follow the
    // default, true and then false, which a getter that turned 1 into true would not do.
    EXPECT_EQ(p.getBool(c.key, true), c.asBool.value_or(true));
    EXPECT_EQ(p.getBool(c.key, false), c.asBool.value_or(false));
    EXPECT_EQ(p.getString(c.key, "d"), c.asString.value_or("d"));
    EXPECT_EQ(p.getString(c.key).has_value(), c.asString.has_value());
    // A key that holds null is still present; only "missing" is absent.
    EXPECT_EQ(p.hasKey(c.key), std::string(c.key) != "missing");
    EXPECT_EQ(p.getJSONObject(c.key).isObject(), std::string(c.key) == "obj");
    // Only a number that is no int is worth a warning.
    bool outOfRange = std::string(c.key) == "big" || std::string(c.key) == "bigInt";
    EXPECT_EQ(log.count(LogLevel::Warning) > 0, outOfRange);
  }
  // The object getter returns the node inside the document and not a copy, so writes through it
  // reach the document.
  EXPECT_TRUE(p.getJSONObject("obj").sameNode(p.json.get("obj")));
}

TEST(ParamizerGetters, StringListsTakeTheTextsInOrder) {
  JSONParamizerStatic p(parsed(R"({"mixed": ["a", 1, "b", null, true], "notList": "a"})"));
  // Entries of another kind are skipped, not turned into text: 1, null and true vanish, and "a"
  // and "b" close up.
  EXPECT_EQ(p.getStringList("mixed"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(p.getStringList("notList").empty());
  EXPECT_TRUE(p.getStringList("missing").empty());
  // An accessor over an empty node is usable and behaves as if every key were missing.
  JSONParamizerStatic nothing{JSONNode()};
  EXPECT_EQ(nothing.getInt("a", 4), 4);
  EXPECT_FALSE(nothing.hasKey("a"));
}

TEST(ParamizerGetters, GetOrCreateAddsAnObjectButNeverReplacesAnotherKind) {
  JSONParamizer p(parsed(R"({"count": 3})"));
  JSONNode made = p.getOrCreateJSONObject("state");
  ASSERT_TRUE(made.isObject());
  // The write goes through the returned node and is read back from the document, which shows that
  // the new object was attached and not just returned.
  made.set("level", JSONNode(2));
  EXPECT_EQ(p.json.get("state").get("level").intValue(), 2);
  EXPECT_TRUE(p.getOrCreateJSONObject("state").sameNode(made));
  LogCapture log;
  // The key holds the number 3, so the call gives an empty node and logs an error. Overwriting it
  // would lose stored data, hence the check that 3 is still there.
  EXPECT_FALSE(p.getOrCreateJSONObject("count"));
  EXPECT_TRUE(log.contains(LogLevel::Error, "\"count\" holds"));
  EXPECT_EQ(p.getInt("count"), 3);
}

TEST(ParamizerSetters, ReplaceInPlaceAndAppendNewKeys) {
  JSONParamizer p(parsed(R"({"a": 1, "b": "x", "c": 2})"));
  int raised = 0;
  p.valueChangedCallback.addPermanentListener([&] { ++raised; });
  p.setBool("b", true);
  p.setFloat("d", 0.1f);
  p.setDouble("e", 0.1);
  // An absent string is stored as an explicit null. The key then exists, unlike after removeValue.
  p.setString("f", std::nullopt);
  p.setStringList("g", {"x", "y"});
  p.setVector3("h", {1, 2, 3});
  // This key is set last but must stay first in the member order, because replacing a value keeps
  // its position.
  p.setInt("a", 5);
  std::vector<std::string> keys;
  for (auto& [k, v] : p.json.members()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h"}));
  EXPECT_TRUE(p.json.get("b").isBool());
  EXPECT_TRUE(p.json.get("f").isNull());
  EXPECT_TRUE(p.hasKey("f"));
  EXPECT_FLOAT_EQ(p.getFloat("d"), 0.1f);
  EXPECT_DOUBLE_EQ(p.getDouble("e"), 0.1);
  EXPECT_TRUE(p.json.get("h").deepEquals(parsed(R"({"x": 1.0, "y": 2.0, "z": 3.0})")));
  // Eight setters have run without raising the callback. Listeners hear of changes only when
  // registerValueChanged is called, so a caller can group many writes under one notice.
  EXPECT_EQ(raised, 0);
  p.registerValueChanged();
  EXPECT_EQ(raised, 1);
}

TEST(ParamizerSetters, AddsCountAnAbsentValueAsZero) {
  JSONParamizer p;
  p.addToInt("n", 4);
  p.addToInt("n", -1);
  p.addToFloat("f", 0.5f);
  // The sum must be kept in double: near 1.0 a float has steps of about 1e-7, so adding 1e-12 in
  // float would leave exactly 1.
  p.addTodouble("d", 1e-12);
  p.addTodouble("d", 1.0);
  EXPECT_EQ(p.getInt("n"), 3);
  EXPECT_FLOAT_EQ(p.getFloat("f"), 0.5f);
  EXPECT_DOUBLE_EQ(p.getDouble("d"), 1.0 + 1e-12);
  p.setInt("max", 2147483647);
  // Adding past the int range stops at the limit. Wrapping round would have turned the count
  // negative.
  p.addToInt("max", 10);
  EXPECT_EQ(p.getInt("max"), 2147483647);
  // Removing a key that is not there does nothing and needs no check beforehand.
  p.removeValue("absent");
  p.removeValue("n");
  EXPECT_FALSE(p.hasKey("n"));
  p.removeAllValues();
  EXPECT_EQ(p.json.size(), 0u);
}

TEST(ParamizerSetters, ObjectsAreSharedUnlessTheyAlreadyLiveElsewhere) {
  JSONParamizer p;
  JSONNode loose = JSONNode::object();
  // This object belongs to no document yet, so it is attached as it is, and the later write
  // through the caller's node shows up in the accessor.
  p.setJSONObject("loose", loose);
  loose.set("later", JSONNode(1));
  EXPECT_EQ(p.json.get("loose").get("later").intValue(), 1);
  JSONNode other = parsed(R"({"inner": {"v": 1}})");
  // This node already sits inside another document, so a copy is stored. Changing the source to 2
  // afterwards leaves the stored 1 alone.
  p.setJSONObject("copied", other.get("inner"));
  other.get("inner").set("v", JSONNode(2));
  EXPECT_EQ(p.json.get("copied").get("v").intValue(), 1);
  // Two wrappers over one object see each other's writes.
  JSONParamizerStatic reader(p.json);
  p.setInt("seen", 9);
  EXPECT_EQ(reader.getInt("seen"), 9);
}

TEST(ParamizerSetters, DateTimesRoundTripThroughSecondsSince2001) {
  JSONParamizer p;
  const DateTime when(2024, 5, 6, 7, 8, 9);
  p.setDateTime("when", when);
  ASSERT_TRUE(p.json.get("when").isFloat());
  EXPECT_DOUBLE_EQ(p.json.get("when").floatValue(), TimeTools::getSecs(when));
  EXPECT_EQ(p.getDateTime("when").ticks(), when.ticks());
  // Zero seconds is a real date, the start of the count, while a missing key without a default
  // gives the minimum date. The two must not be confused.
  p.setDouble("epoch", 0);
  EXPECT_EQ(p.getDateTime("epoch").ticks(), TimeTools::centuryBegin().ticks());
  EXPECT_EQ(p.getDateTime("missing").ticks(), DateTime::minValue().ticks());
  // 1e300 seconds lies far beyond any date a DateTime can hold, so the getter returns the caller's
  // default and logs one warning.
  p.setDouble("huge", 1e300);
  LogCapture log;
  EXPECT_EQ(p.getDateTime("huge", when).ticks(), when.ticks());
  EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

TEST_F(ParamizerTest, ValuesAreBuiltThroughTheTransfer) {
  GameObject* coins = GameObject::create("Coins");
  coins->addComponent<TestCommodity>();  // a behaviour before the currency: no commodity
  auto* currency = coins->addComponent<Currency>();
  // Stored documents written before values declared their commodity name it "Behaviour".
  JSONParamizerStatic p(parsed(R"({"price": {"target": {"name": "Coins", "type": "Commodity"}, "amount": 25},
                                   "before": {"target": {"name": "Coins", "type": "Behaviour"}, "amount": 7},
                                   "number": 3, "empty": {}})"));
  auto fallback = std::make_shared<CommodityValue>(nullptr, 1.0f);
  // A number is not an object, so the very pointer passed as fallback comes back. With no
  // fallback, a missing key gives null.
  EXPECT_EQ(p.getCommodityValue("number", fallback), fallback);
  EXPECT_EQ(p.getCommodityValue("missing"), nullptr);
  // An empty object is a value all the same: it yields a new instance with no target and amount 0,
  // not the null of a missing key.
  auto empty = p.getCommodityValue("empty");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->_target(), nullptr);
  EXPECT_EQ(empty->_amount(), 0.0f);
  auto price = p.getCurrencyValue("price");
  ASSERT_TRUE(price);
  EXPECT_EQ(price->_target(), currency);  // a derived class matches the named one
  EXPECT_EQ(price->_amount(), 25.0f);
  // The name "Behaviour" also fits the TestCommodity that was added first. The lookup has to pass
  // over it and go on to the component that can serve as a commodity.
  auto before = p.getCurrencyValue("before");
  ASSERT_TRUE(before);
  EXPECT_EQ(before->_target(), currency);
  EXPECT_EQ(before->_amount(), 7.0f);
}

}  // namespace
