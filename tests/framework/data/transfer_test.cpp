// The reflection JSON transfer: written forms, lenient reads, enumerations, doubles, nested
// objects and their "Type", arrays, references, events and the completion hook.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DataFixture.h"
#include "TestCommodity.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/math/Vector2.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneBuilder.h"
#include "framework/core/Unit.h"
#include "framework/data/JSONInstantiate.h"
#include "framework/data/JSONParamizer.h"
#include "framework/data/JSONTransfer.h"
#include "framework/data/JSONTransferrable.h"

using namespace engine;
using namespace datatest;

namespace transfertest {

// Shared log of completion hooks, in the order they ran. It outlives a single test, so
// TransferTest::SetUp empties it before each one; without that, the exact comparison of the whole
// list would see entries left by earlier tests.
std::vector<std::string>& completions() {
  static std::vector<std::string> c;
  return c;
}

// The declaration order matters to the tests: the error for an unknown name is expected to list
// "CALM, HAPPY, ANGRY".
enum class Mood : int32_t { CALM = 0, HAPPY = 1, ANGRY = 2 };

class XNested {
  TW_CLASS(XNested, void)
public:
  virtual ~XNested() = default;
  float weight = 1.0f;
  std::string label;
  // Records the label as it stands when the hook runs, so an entry such as "XNested first" also
  // proves that the members were filled before the call.
  void onJSONTransferComplete() { completions().push_back("XNested " + label); }
};

// Has no TW_TRANSFERRABLE of its own: the mark on XNested is enough for a "Type" key to pick this
// class.
class XFancy : public XNested {
  TW_CLASS(XFancy, XNested)
public:
  int extra = 0;
};

// Registered but not transferable.
class XUnmarked {
  TW_CLASS(XUnmarked, void)
public:
  virtual ~XUnmarked() = default;
  int x = 0;
};

// A marked class held by value.
class XPoint {
  TW_CLASS(XPoint, void)
public:
  virtual ~XPoint() = default;
  int x = 0;
  double y = 0;
  // Lets EXPECT_EQ compare single points and whole vectors of them. The doubles are compared
  // exactly, which works because they travel as round-trip text.
  bool operator==(const XPoint& o) const { return x == o.x && y == o.y; }
};

// Holds one member for each kind the transfer treats differently. The defaults are part of the
// tests: a case that expects a member to be left alone often checks that it still has the value
// given here.
class XSample {
  TW_CLASS(XSample, void)
public:
  virtual ~XSample() = default;
  float f = 0;
  int i = 0;
  Mood mood = Mood::CALM;
  int64_t big = 0;
  double d = 0;
  bool b = false;
  std::string s;
  std::vector<float> floats;
  std::vector<std::string> texts;
  std::shared_ptr<XNested> nested;
  std::vector<std::shared_ptr<XNested>> list;
  XPoint point;
  std::vector<XPoint> points;
  // The declared class TestCommodity is the one written as "type", even when the component held is
  // of a class derived from it.
  Ref<TestCommodity> target;
  JSONParamizer paramizer;
  Event<> done;
  Vector2 where;                       // marked, of a kind the transfer leaves alone
  std::vector<int> counts;             // an array of elements the transfer leaves alone
  std::shared_ptr<XUnmarked> unmarked;  // a member of an unmarked class
  int hidden = 5;                      // not marked
  int secret = 0;                      // marked but private: not for derived classes
  // Counts the hook calls on this very object, while completions() mixes those of all objects. It
  // is not registered, so it is never read or written itself.
  int completes = 0;
  void onJSONTransferComplete() {
    ++completes;
    completions().push_back("XSample");
  }
};

// Serves the member list test: it inherits the class mark from XSample and has one marked member
// of its own.
class XSampleChild : public XSample {
  TW_CLASS(XSampleChild, XSample)
public:
  int own = 0;
};

// The two JSON members get different things from one read: json receives the whole object being
// read, data only the value under its own key.
class XHolder {
  TW_CLASS(XHolder, void)
public:
  virtual ~XHolder() = default;
  int n = 0;
  JSONNode json;
  JSONParamizerStatic data;
};

// Amounts name their unit: the framework's unit held by value, by handle and in a list.
class XPriced {
  TW_CLASS(XPriced, void)
public:
  virtual ~XPriced() = default;
  Unit unit;
  std::shared_ptr<Unit> spare;
  std::vector<std::shared_ptr<Unit>> units;
};

TW_REGISTER(XNested) {
  r.field("weight", &XNested::weight).transfer();
  r.field("label", &XNested::label).transfer();
  // The hook is an ordinary method, not a virtual one, so it is its registered name that makes it
  // known to the reflection data.
  r.method("onJSONTransferComplete", &XNested::onJSONTransferComplete);
}
// Marks the class itself. Marking fields is not enough, as XUnmarked shows: it has a marked field
// and is still refused.
TW_TRANSFERRABLE(XNested);
TW_REGISTER(XFancy) { r.field("extra", &XFancy::extra).transfer(); }
TW_REGISTER(XUnmarked) { r.field("x", &XUnmarked::x).transfer(); }
TW_REGISTER(XPoint) {
  r.field("x", &XPoint::x).transfer();
  r.field("y", &XPoint::y).transfer();
}
TW_TRANSFERRABLE(XPoint);
TW_REGISTER(XSample) {
  r.field("f", &XSample::f).transfer();
  r.field("i", &XSample::i).transfer();
  r.field("mood", &XSample::mood).transfer();
  r.field("big", &XSample::big).transfer();
  r.field("d", &XSample::d).transfer();
  r.field("b", &XSample::b).transfer();
  r.field("s", &XSample::s).transfer();
  r.field("floats", &XSample::floats).transfer();
  r.field("texts", &XSample::texts).transfer();
  r.field("nested", &XSample::nested).transfer();
  r.field("list", &XSample::list).transfer();
  r.field("point", &XSample::point).transfer();
  r.field("points", &XSample::points).transfer();
  r.field("target", &XSample::target).transfer();
  r.field("paramizer", &XSample::paramizer).transfer();
  r.field("done", &XSample::done).transfer();
  r.field("where", &XSample::where).transfer();
  r.field("counts", &XSample::counts).transfer();
  r.field("unmarked", &XSample::unmarked).transfer();
  // Registered without transfer(), so reflection knows the member but the JSON form leaves it out.
  r.field("hidden", &XSample::hidden);
  // Marked and private at once: the member is left out when the properties of XSampleChild are
  // listed, although it is inherited.
  r.field("secret", &XSample::secret).transfer().privateMember();
  r.method("onJSONTransferComplete", &XSample::onJSONTransferComplete);
}
TW_TRANSFERRABLE(XSample);
TW_REGISTER(XSampleChild) { r.field("own", &XSampleChild::own).transfer(); }
TW_REGISTER(XHolder) {
  r.field("n", &XHolder::n).transfer();
  r.field("json", &XHolder::json).transfer();
  r.field("data", &XHolder::data).transfer();
}
TW_TRANSFERRABLE(XHolder);
TW_REGISTER(XPriced) {
  r.field("unit", &XPriced::unit).transfer();
  r.field("spare", &XPriced::spare).transfer();
  r.field("units", &XPriced::units).transfer();
}
TW_TRANSFERRABLE(XPriced);

class TransferTest : public DataTest {
protected:
  // Runs the base fixture's set-up first, then creates the object that the reference tests look up
  // by the name "Coins". Renaming it would break each case that names it in its JSON text.
  void SetUp() override {
    DataTest::SetUp();
    completions().clear();
    coins = GameObject::create("Coins")->addComponent<TestCurrency>();
  }
  TestCurrency* coins = nullptr;
};

// For the literals of these tests: the parse result is dereferenced straight away, so the text has
// to be valid JSON.
JSONNode parsed(const char* text) { return *JSONNode::parse(text); }

TEST_F(TransferTest, WritesEachKindInItsForm) {
  XSample s;
  s.f = 2.5f;
  s.i = -3;
  s.mood = Mood::ANGRY;
  // This is 2^53 + 1, the first whole number a double cannot hold. A detour through a double would
  // write 9007199254740992 instead.
  s.big = 9007199254740993;
  s.d = 0.1;
  s.b = true;
  s.s = "text";
  s.floats = {0.5f, 1.5f};
  s.texts = {"a", "b"};
  // A derived object in a base handle: the written form is expected to include "extra", so the
  // members come from the object's real class and not from the declared one.
  s.nested = std::make_shared<XFancy>();
  s.nested->label = "n";
  // The empty handle keeps its place in the array as null, so positions survive the writing.
  s.list = {std::make_shared<XNested>(), nullptr};
  s.point = {};
  s.point.x = 4;
  s.point.y = 0.25;
  s.points.resize(1);
  s.target = coins;
  s.paramizer = JSONParamizer(parsed(R"({"k": 1})"));
  s.where = {1, 2};
  s.counts = {1, 2};
  s.unmarked = std::make_shared<XUnmarked>();
  struct Case {
    const char* key;
    const char* written;  // null: not written
  };
  // Each row is compared as a parsed tree with deepEquals, so spacing in the expected text does
  // not matter. Doubles such as d and point.y are expected as text, whereas the float f is a plain
  // number.
  const Case cases[] = {
      {"f", "2.5"},
      {"i", "-3"},
      {"mood", "2"},
      {"big", "9007199254740993"},
      {"d", R"("0.1")"},
      {"b", "true"},
      {"s", R"("text")"},
      {"floats", "[0.5, 1.5]"},
      {"texts", R"(["a", "b"])"},
      // A derived object writes its own members; no "Type" key is written.
      {"nested", R"({"extra": 0, "weight": 1.0, "label": "n"})"},
      {"list", R"([{"weight": 1.0, "label": ""}, null])"},
      {"point", R"({"x": 4, "y": "0.25"})"},
      {"points", R"([{"x": 0, "y": "0"}])"},
      // The declared class's name, not the component's own.
      {"target", R"({"name": "Coins", "type": "TestCommodity"})"},
      {"paramizer", R"({"k": 1})"},
      {"done", "[]"},
      {"where", nullptr},
      {"counts", nullptr},
      {"unmarked", nullptr},
      {"hidden", nullptr},
  };
  JSONNode json = JSONTransfer::objectToJSON(s);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A null expectation means that the key must be absent altogether; a key with the value null
    // would fail here.
    if (!c.written) {
      EXPECT_FALSE(json.has(c.key));
      continue;
    }
    ASSERT_TRUE(json.has(c.key));
    EXPECT_TRUE(json.get(c.key).deepEquals(parsed(c.written))) << json.get(c.key).toJSON();
  }
  // An object with nothing set: the empty handle and the empty reference both give null.
  XSample none;
  JSONNode empty = JSONTransfer::objectToJSON(none);
  EXPECT_TRUE(empty.get("nested").isNull());
  EXPECT_TRUE(empty.get("target").isNull());
}

// The values are picked to expose losses: -5000000000 does not fit in 32 bits, 1.0 / 3.0 has no
// finite decimal form, and the text has a character outside ASCII.
TEST_F(TransferTest, AnObjectRoundTrips) {
  XSample s;
  s.f = -1.25f;
  s.i = 77;
  s.mood = Mood::HAPPY;
  s.big = -5000000000;
  s.d = 1.0 / 3.0;
  s.b = true;
  s.s = "Zoë";
  s.floats = {3.5f};
  s.texts = {"x"};
  s.nested = std::make_shared<XNested>();
  s.nested->weight = 9;
  s.point.x = 1;
  s.point.y = 1e-7;
  s.points.resize(2);
  s.points[1].y = 2.75;
  s.target = coins;
  // Starts from the defaults, so each matching value must have come through the JSON. The target
  // is found again by name among the scene's objects, hence the same pointer.
  XSample back;
  JSONTransfer::JSONToObject(JSONTransfer::objectToJSON(s), &back);
  EXPECT_EQ(back.f, s.f);
  EXPECT_EQ(back.i, s.i);
  EXPECT_EQ(back.mood, s.mood);
  EXPECT_EQ(back.big, s.big);
  EXPECT_EQ(back.d, s.d);  // exactly: doubles travel as round-trip text
  EXPECT_EQ(back.b, s.b);
  EXPECT_EQ(back.s, s.s);
  EXPECT_EQ(back.floats, s.floats);
  EXPECT_EQ(back.texts, s.texts);
  ASSERT_TRUE(back.nested);
  EXPECT_EQ(back.nested->weight, 9.0f);
  EXPECT_EQ(back.point, s.point);
  EXPECT_EQ(back.points, s.points);
  EXPECT_EQ(back.target.get(), coins);
  // Reading runs the hook once on the outer object; writing s must not add to it, as the count
  // belongs to the object read into.
  EXPECT_EQ(back.completes, 1);
}

TEST_F(TransferTest, AUnitTravelsAsItsTwoNames) {
  EXPECT_TRUE(JSONTransfer::isTransferrableObject(Unit::staticType()));
  XPriced p;
  p.unit.name = "coin";
  p.unit.namePlural = "coins";
  JSONNode form = JSONTransfer::objectToJSON(p);
  EXPECT_TRUE(form.get("unit").deepEquals(parsed(R"({"name":"coin","namePlural":"coins"})"))) << form.toJSON();

  XPriced back;
  // The second list entry is an empty object, not null, so it still produces a unit, one whose
  // names stay empty. The spare unit likewise gets no plural when its key is missing.
  JSONTransfer::JSONToObject(parsed(R"({"unit":{"name":"coin","namePlural":"coins"},"spare":{"name":"gem"},
                                        "units":[{"name":"star","namePlural":"stars"},{}]})"),
                             &back);
  EXPECT_EQ(back.unit.getName(), "coin");
  EXPECT_EQ(back.unit.getNamePlural(), "coins");
  ASSERT_TRUE(back.spare) << "an empty member gets a new unit";
  EXPECT_EQ(back.spare->getName(), "gem");
  EXPECT_EQ(back.spare->getNamePlural(), "");
  ASSERT_EQ(back.units.size(), 2u);
  ASSERT_TRUE(back.units[0] && back.units[1]);
  EXPECT_EQ(back.units[0]->getNamePlural(), "stars");
  EXPECT_EQ(back.units[1]->getName(), "");

  // A second trip, this time starting from units that the transfer created itself, to show that
  // they write like those made by hand.
  XPriced again;
  JSONTransfer::JSONToObject(JSONTransfer::objectToJSON(back), &again);
  EXPECT_EQ(again.unit.getNamePlural(), "coins");
  ASSERT_TRUE(again.spare && again.units.size() == 2 && again.units[0]);
  EXPECT_EQ(again.spare->getName(), "gem");
  EXPECT_EQ(again.units[0]->getName(), "star");
}

TEST_F(TransferTest, DoublesReadAtDoublePrecisionFromTextOrNumber) {
  struct Case {
    const char* json;
    double expected;
  };
  // Every case starts from 7, so 7 means untouched. Null and true give 0, while text that is no
  // number keeps 7. The integer 2^53 + 1 lies halfway between two doubles and becomes the even
  // neighbour, 9007199254740992.
  const Case cases[] = {
      {R"({"d": "0.1"})", 0.1},
      {R"({"d": "-2.5e-300"})", -2.5e-300},
      {R"({"d": " 42 "})", 42},
      {R"({"d": 0.1})", 0.1},  // a Float keeps its double value, not a single-precision one
      {R"({"d": 3})", 3},
      {R"({"d": 9007199254740993})", 9007199254740992.0},
      {R"({"d": null})", 0},
      {R"({"d": true})", 0},
      {R"({"d": "1,5"})", 7},  // no number: left unchanged (logged)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    XSample s;
    s.d = 7;
    JSONTransfer::JSONToObject(parsed(c.json), &s);
    EXPECT_EQ(s.d, c.expected);
  }
  // Includes both ends of the range: -4.9e-324 is the denormal closest to zero and max() the
  // largest finite value, where a text with too few digits would come back as another number.
  for (double v : {0.1, 1.0 / 3.0, 1e300, -4.9e-324, 123456789.123456789, std::numeric_limits<double>::max()}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(JSONTransfer::getDoubleValue(JSONNode(JSONTransfer::doubleToText(v))), v);
  }
  // The text is the short form that still reads back exactly, so 0.1 does not turn into a string
  // of seventeen digits.
  EXPECT_EQ(JSONTransfer::doubleToText(0.1), "0.1");
  EXPECT_EQ(JSONTransfer::doubleToText(1500.5), "1500.5");
}

// Halves go to the even neighbour: 2.5 reads as 2 and 3.5 as 4. A number out of range leaves the
// member alone: 1e12 is too large for the int and 1e19 for the 64-bit integer, so both stay 9.
// Null also keeps numbers and the bool, but it empties the string.
TEST_F(TransferTest, ScalarsReadLenientlyAndKeepTheirValueOtherwise) {
  struct Case {
    const char* json;
    float f;
    int i;
    int64_t big;
    bool b;
    const char* s;
  };
  // Start values: f 9, i 9, big 9, b true, s "keep".
  const Case cases[] = {
      {R"({"f": "3.5", "i": "12", "big": "-4", "b": "False", "s": "new"})", 3.5f, 12, -4, false, "new"},
      {R"({"f": true, "i": 2.5, "big": 1e15, "b": 0, "s": null})", 1.0f, 2, 1000000000000000, false, ""},
      {R"({"i": 3.5, "b": 2.5})", 9.0f, 4, 9, true, "keep"},
      {R"({"i": 1e12, "big": 1e19})", 9.0f, 9, 9, true, "keep"},
      {R"({"f": [1], "i": {}, "big": "many", "b": "maybe", "s": 5})", 9.0f, 9, 9, true, "keep"},
      {R"({"f": null, "i": null, "big": null, "b": null})", 9.0f, 9, 9, true, "keep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // A fresh object for each row, so the start values below hold and no row can lean on what an
    // earlier one read.
    XSample s;
    s.f = 9;
    s.i = 9;
    s.big = 9;
    s.b = true;
    s.s = "keep";
    JSONTransfer::JSONToObject(parsed(c.json), &s);
    EXPECT_EQ(s.f, c.f);
    EXPECT_EQ(s.i, c.i);
    EXPECT_EQ(s.big, c.big);
    EXPECT_EQ(s.b, c.b);
    EXPECT_EQ(s.s, c.s);
  }
}

TEST_F(TransferTest, EnumerationsReadByNameOrNumber) {
  struct Case {
    const char* json;
    Mood mood;
    bool logged;  // a text that names no value is an error naming the member and the text
  };
  // Names are matched with their case, so "happy" is an error. The number 1.0 is not taken
  // although 1 is HAPPY: a value written with a fraction leaves the member alone, and without any
  // log entry, just as null does.
  const Case cases[] = {
      {R"({"mood": "HAPPY"})", Mood::HAPPY, false}, {R"({"mood": 2})", Mood::ANGRY, false},
      {R"({"mood": "happy"})", Mood::CALM, true},   {R"({"mood": "NOPE"})", Mood::CALM, true},
      {R"({"mood": 1.0})", Mood::CALM, false},      {R"({"mood": null})", Mood::CALM, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Created inside the loop so that the error count below belongs to this row only.
    LogCapture log;
    XSample s;
    JSONTransfer::JSONToObject(parsed(c.json), &s);
    EXPECT_EQ(s.mood, c.mood);
    // Has to be an ASSERT: the lines after it take the first captured entry, which must exist.
    ASSERT_EQ(log.count(LogLevel::Error), c.logged ? 1 : 0);
    if (c.logged) {
      const std::string& line = log.lines().front().text;
      EXPECT_NE(line.find("XSample.mood"), std::string::npos) << line;
      EXPECT_NE(line.find(parsed(c.json).get("mood").stringValue()), std::string::npos) << line;
      EXPECT_NE(line.find("CALM, HAPPY, ANGRY"), std::string::npos) << line;
    }
  }
}

TEST_F(TransferTest, TypeKeysPickOnlyTransferableSubclasses) {
  struct Case {
    const char* json;
    const char* createdClass;  // null: the member stays empty
    const char* error;
  };
  // A "Type" that is unknown, unmarked, unrelated or not even a text is logged, and the declared
  // class XNested is created instead. Only a value that is no object leaves the member empty, and
  // that is no error. With the number 5 as "Type" the message ends in an empty name.
  const Case cases[] = {
      {R"({"nested": {"Type": "XFancy", "extra": 4}})", "XFancy", nullptr},
      {R"({"nested": {"label": "plain"}})", "XNested", nullptr},
      {R"({"nested": {"Type": "XSample"}})", "XNested", "Type XSample is not a transferable XNested"},
      {R"({"nested": {"Type": "XUnmarked"}})", "XNested", "Type XUnmarked is not a transferable XNested"},
      {R"({"nested": {"Type": "Nope"}})", "XNested", "Could not find Type: Nope"},
      {R"({"nested": {"Type": 5}})", "XNested", "Could not find Type: "},
      {R"({"nested": null})", nullptr, nullptr},
      {R"({"nested": 5})", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    LogCapture log;
    XSample s;
    JSONTransfer::JSONToObject(parsed(c.json), &s);
    if (!c.createdClass) {
      EXPECT_FALSE(s.nested);
    } else {
      ASSERT_TRUE(s.nested);
      // Asks the object for its real class, since the handle's static type is XNested in each
      // case.
      EXPECT_EQ(s.nested->type().name(), c.createdClass);
    }
    if (c.error) {
      EXPECT_TRUE(log.contains(LogLevel::Error, c.error));
    } else {
      EXPECT_EQ(log.count(LogLevel::Error), 0);
    }
  }
  // Reads once more to reach the derived member. The handle returned keeps the object alive after
  // the local XSample is gone, and extra being 4 shows that the members of the picked class are
  // filled, not just those of the declared one.
  auto fancy = std::dynamic_pointer_cast<XFancy>([&] {
    XSample s;
    JSONTransfer::JSONToObject(parsed(R"({"nested": {"Type": "XFancy", "extra": 4}})"), &s);
    return s.nested;
  }());
  ASSERT_TRUE(fancy);
  EXPECT_EQ(fancy->extra, 4);
}

// Pointer equality is the point here: others may share the held object, so it is filled rather
// than replaced, and its class stays even though the JSON asks for XFancy. Null, in contrast, lets
// go of the object.
TEST_F(TransferTest, AHeldObjectIsFilledInPlaceAndKeepsItsClass) {
  XSample s;
  auto held = std::make_shared<XNested>();
  s.nested = held;
  JSONTransfer::JSONToObject(parsed(R"({"nested": {"Type": "XFancy", "label": "in place"}})"), &s);
  EXPECT_EQ(s.nested, held);
  EXPECT_EQ(held->label, "in place");
  JSONTransfer::JSONToObject(parsed(R"({"nested": null})"), &s);
  EXPECT_FALSE(s.nested);
}

TEST_F(TransferTest, ArraysAreReplacedElementByElement) {
  XSample s;
  // Longer than the incoming array, so the result shows that the surplus goes. The second element
  // becoming an XFancy shows that elements are made anew, unlike a single held object, which keeps
  // its class.
  s.list = {std::make_shared<XNested>(), std::make_shared<XNested>(), std::make_shared<XNested>(), std::make_shared<XNested>()};
  s.floats = {1, 2, 3, 4};
  s.points.resize(5);
  JSONTransfer::JSONToObject(parsed(R"({"list": [{"label": "a"}, {"Type": "XFancy", "label": "b"}, 7],
                                       "floats": [1, "2.5", "x"], "texts": ["a", 1], "points": [{"x": 3}],
                                       "counts": [9]})"),
                             &s);
  ASSERT_EQ(s.list.size(), 3u);
  EXPECT_EQ(s.list[0]->type().name(), "XNested");
  EXPECT_EQ(s.list[1]->type().name(), "XFancy");
  EXPECT_EQ(s.list[1]->label, "b");
  EXPECT_FALSE(s.list[2]);
  // An element that cannot be read still takes its place: "x" gives 0, the number 1 among the
  // texts gives an empty text, and 7 among the objects an empty handle. Later elements therefore
  // never shift.
  EXPECT_EQ(s.floats, (std::vector<float>{1, 2.5f, 0}));
  EXPECT_EQ(s.texts, (std::vector<std::string>{"a", ""}));
  ASSERT_EQ(s.points.size(), 1u);
  EXPECT_EQ(s.points[0].x, 3);
  EXPECT_TRUE(s.counts.empty());  // not a transferred array
  // For arrays null means empty, not "leave as it is".
  JSONTransfer::JSONToObject(parsed(R"({"list": null, "floats": null})"), &s);
  EXPECT_TRUE(s.list.empty());
  EXPECT_TRUE(s.floats.empty());
}

TEST_F(TransferTest, TheCompletionHookRunsAfterTheNestedObjects) {
  XSample s;
  // Two array elements as well as a single member, so the expected order covers both: nested
  // first, then the list from front to back, and the outer object last, when all it holds is
  // complete.
  JSONTransfer::JSONToObject(parsed(R"({"nested": {"label": "first"}, "list": [{"label": "a"}, {"label": "b"}]})"), &s);
  EXPECT_EQ(completions(), (std::vector<std::string>{"XNested first", "XNested a", "XNested b", "XSample"}));
  EXPECT_EQ(s.completes, 1);
}

TEST_F(TransferTest, SceneReferencesResolveByNameAndClass) {
  struct Case {
    const char* json;
    bool set;  // the member holds the coins afterwards
    const char* error;
  };
  // The "type" may be the component's own class, a base of it, or missing. The failures differ: no
  // object of that name, no such component on the object found, and a component that exists but
  // does not fit the member, as with Transform.
  const Case cases[] = {
      {R"({"target": {"name": "Coins", "type": "TestCurrency"}})", true, nullptr},
      {R"({"target": {"name": "Coins", "type": "TestCommodity"}})", true, nullptr},
      {R"({"target": {"name": "Coins"}})", true, nullptr},
      {R"({"target": {"name": "Nope", "type": "TestCommodity"}})", false, "Reference Name error Nope cannot be found"},
      {R"({"target": {"name": "Coins", "type": "PrefsBundle"}})", false, "Reference Type error cannot find PrefsBundle from /Coins"},
      {R"({"target": {"name": "Coins", "type": "Transform"}})", false, "Reference Type error Transform is no TestCommodity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    LogCapture log;
    XSample s;
    JSONTransfer::JSONToObject(parsed(c.json), &s);
    EXPECT_EQ(s.target.get() == coins, c.set);
    if (c.error) {
      EXPECT_TRUE(log.contains(LogLevel::Error, c.error));
    }
  }
  // Here the member is set beforehand, to tell the two ways of getting nothing apart: a failed
  // look-up keeps the old reference, an explicit null clears it.
  XSample held;
  held.target = coins;
  JSONTransfer::JSONToObject(parsed(R"({"target": {"name": "Nope", "type": "TestCommodity"}})"), &held);
  EXPECT_EQ(held.target.get(), coins);  // a failed look-up keeps the member
  JSONTransfer::JSONToObject(parsed(R"({"target": null})"), &held);
  EXPECT_FALSE(held.target);
}

TEST_F(TransferTest, AccessorsAndTheJsonMemberShareTheObjectRead) {
  JSONNode doc = parsed(R"({"n": 2, "data": {"price": 5}, "extra": true})");
  XHolder h;
  JSONTransfer::JSONToObject(doc, &h);
  EXPECT_EQ(h.n, 2);
  EXPECT_TRUE(h.json.deepEquals(doc));  // the whole object, whatever its keys
  // The same node, not an equal copy: the member shares the part of the document it was read from.
  EXPECT_TRUE(h.data.json.sameNode(doc.get("data")));
  EXPECT_EQ(h.data.getInt("price"), 5);
  // Written back, the record is the object written, not a key of it: reading and writing again
  // gives the same text instead of nesting the record once more.
  JSONNode back = JSONTransfer::objectToJSON(h);
  EXPECT_FALSE(back.has("json")) << back.toJSON();
  XHolder again;
  JSONTransfer::JSONToObject(back, &again);
  EXPECT_EQ(JSONTransfer::objectToJSON(again).toJSON(), back.toJSON());
}

TEST_F(TransferTest, MembersComeOwnFirstAndLeavePrivateBaseMembersOut) {
  std::vector<std::string> names;
  for (const FieldInfo* f : JSONTransfer::getProperties(XSampleChild::staticType())) names.push_back(f->name);
  // Stops the test before front() is called on an empty vector.
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "own");
  // The base members follow the child's own, beginning with the first one registered for XSample.
  EXPECT_EQ(names[1], "f");
  EXPECT_EQ(std::count(names.begin(), names.end(), "secret"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "hidden"), 0);
  // The mark is inherited by a derived class, but marked fields do not stand in for it: XUnmarked
  // has one and is still not transferable.
  EXPECT_TRUE(JSONTransfer::isTransferrableObject(XSampleChild::staticType()));
  EXPECT_FALSE(JSONTransfer::isTransferrableObject(XUnmarked::staticType()));
}

TEST_F(TransferTest, EventsWriteTheirListenersAndReadNone) {
  XSample s;
  PersistentCall call;
  call.target = Ref<Object>(coins);
  call.method = "setEnabled";
  s.done.persistent.push_back(call);
  JSONNode json = JSONTransfer::objectToJSON(s);
  // The listener's "type" is TestCurrency, the class of the component itself, whereas a reference
  // member such as target writes its declared class.
  EXPECT_TRUE(json.get("done").deepEquals(parsed(R"([{"name": "Coins", "type": "TestCurrency", "method": "setEnabled"}])")))
      << json.get("done").toJSON();
  LogCapture log;
  XSample back;
  // Given a listener first, so that the empty list after the read shows the old one was dropped
  // and the one in the JSON, whose method does not exist, was not added.
  back.done.persistent.push_back(call);
  JSONTransfer::JSONToObject(parsed(R"({"done": [{"name": "Coins", "type": "TestCurrency", "method": "fly"}]})"), &back);
  EXPECT_TRUE(back.done.persistent.empty());
  EXPECT_TRUE(log.contains(LogLevel::Error, "Method could not be found fly"));
}

TEST_F(TransferTest, ANullObjectIsLoggedAndNothingIsRead) {
  LogCapture log;
  // The cast gives the call its class, which a bare nullptr could not. The null has to be noticed
  // before any member is written.
  JSONTransfer::JSONToObject(parsed(R"({"f": 1})"), static_cast<XSample*>(nullptr));
  EXPECT_TRUE(log.contains(LogLevel::Error, "Object is null, this value cannot be placed..."));
}

}  // namespace transfertest

namespace transfertest {

// A marked component that templates carry, and an unmarked one beside it.
class XSpring : public Behaviour {
  TW_CLASS(XSpring, Behaviour)
public:
  float power = 0;
};

class XPlain : public Behaviour {
  TW_CLASS(XPlain, Behaviour)
public:
  float power = 0;
};

TW_REGISTER(XSpring) { r.field("power", &XSpring::power).transfer(); }
// Only XSpring gets the class mark. XPlain has the same marked field without it, which makes the
// two components a direct comparison within one template.
TW_TRANSFERRABLE(XSpring);
TW_REGISTER(XPlain) { r.field("power", &XPlain::power).transfer(); }

TEST_F(TransferTest, InstantiatedArraysCountCreationStepsAndFillMarkedComponents) {
  // The file name without folder and ending, "spring", is what the elements below give as their
  // "template".
  writeContent("templates/spring.json",
               R"({"objects": [{"name": "Spring", "components": [{"type": "XSpring"}, {"type": "XPlain"}]}]})");
  JSONNode elements = parsed(R"([{"template": "spring", "power": 1}, {"template": "missing", "power": 2},
                                 {"template": "spring", "power": 3}, {"power": 4}])");
  std::vector<std::pair<float, int>> made;
  LogCapture log;
  // The elements are taken from last to first in this call. The one without a template is step 0,
  // the spring with power 3 step 1, the missing template step 2 and the spring with power 1 step
  // 3. Failed steps count too, although the callback is not run for them.
  JSONInstantiate::instantiateArray(
      elements, "template",
      [&](GameObject* g, int k) {
        made.emplace_back(g->getComponent<XSpring>()->power, k);
        EXPECT_EQ(g->getComponent<XPlain>()->power, 0.0f);  // unmarked classes are not filled
      },
      true);
  EXPECT_EQ(made, (std::vector<std::pair<float, int>>{{3.0f, 1}, {1.0f, 3}}));
  EXPECT_TRUE(log.contains(LogLevel::Error, "Object does not contain TemplateKey: template"));
  EXPECT_TRUE(log.contains(LogLevel::Error, "Could not find Template from Resources: missing"));
}

TEST_F(TransferTest, InstantiatedCopiesOfAGivenTemplateAreFilled) {
  // The template is a live object here, not a name to load. Its power of 9 must survive, so a copy
  // that filled the original by mistake would show up below.
  GameObject* original = GameObject::create("Original");
  original->addComponent<XSpring>()->power = 9;
  GameObject* copy = JSONInstantiate::instantiateSingle(parsed(R"({"power": 2.5})"), original);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, original);
  EXPECT_EQ(copy->getComponent<XSpring>()->power, 2.5f);
  EXPECT_EQ(original->getComponent<XSpring>()->power, 9.0f);
  // With no data to fill from, no copy is handed out.
  EXPECT_EQ(JSONInstantiate::instantiateSingle(JSONNode(), original), nullptr);
}

}  // namespace transfertest

namespace transfertest {

// A nested object with a scene reference, a subclass of it, and a component holding them.
class XHeld {
  TW_CLASS(XHeld, void)
public:
  virtual ~XHeld() = default;
  Ref<TestCommodity> target;
  float amount = 0;
};

class XHeldChild : public XHeld {
  TW_CLASS(XHeldChild, XHeld)
public:
  int extra = 0;
};

class XHolding : public Behaviour {
  TW_CLASS(XHolding, Behaviour)
public:
  std::shared_ptr<XHeld> held;
  std::vector<std::shared_ptr<XHeld>> list;
};

TW_REGISTER(XHeld) {
  r.field("target", &XHeld::target).transfer();
  r.field("amount", &XHeld::amount).transfer();
}
TW_TRANSFERRABLE(XHeld);
TW_REGISTER(XHeldChild) { r.field("extra", &XHeldChild::extra).transfer(); }
TW_REGISTER(XHolding) {
  // Neither field is marked with transfer() and the class has no mark, yet the scene builder fills
  // both: for components in scene files being registered is enough.
  r.field("held", &XHolding::held);
  r.field("list", &XHolding::list);
}

// Scene files name scene objects by path inside nested objects too: they are found once the
// file's objects are built, before the file joins a scene (a look-up by name would find nothing
// yet). A member the class lacks, or a path that leads nowhere, fails the build and says where.
TEST_F(TransferTest, SceneFilesReferToSceneObjectsInsideNestedObjectsByPath) {
  std::string error;
  auto built = SceneBuilder::build(parsed(R"({"objects": [
      {"name": "Purse", "children": [{"name": "Gold", "components": [{"type": "TestCurrency"}]}]},
      {"name": "Holder", "components": [{"type": "XHolding", "held": {"target": "Purse/Gold", "amount": 5},
          "list": [{"Type": "XHeldChild", "target": "Purse/Gold", "extra": 2}, null]}]}]})"),
                                   "nested_test", error);
  ASSERT_TRUE(built) << error;
  // Roots and children are in the order of the file, so Purse is root 0 with Gold as its first
  // child, and Holder is root 1.
  auto* gold = built->roots[0]->child(0)->getComponent<TestCurrency>();
  auto* holding = built->roots[1]->getComponent<XHolding>();
  ASSERT_TRUE(gold && holding && holding->held);
  EXPECT_EQ(holding->held->target.get(), gold);
  EXPECT_EQ(holding->held->amount, 5.0f);
  ASSERT_EQ(holding->list.size(), 2u);
  // The list holds base handles. The cast succeeds only if the "Type" key was honoured, and it
  // gives access to extra.
  auto* child = dynamic_cast<XHeldChild*>(holding->list[0].get());
  ASSERT_TRUE(child);
  EXPECT_EQ(child->target.get(), gold);
  EXPECT_EQ(child->extra, 2);
  EXPECT_FALSE(holding->list[1]);

  // The first text names a child that Purse does not have, the second a key that XHeld does not
  // register. Each is spliced into an otherwise valid scene, so nothing else can make the build
  // fail.
  const struct {
    const char* held;
    const char* error;
  } bad[] = {{R"({"target": "Purse/Silver"})", "reference \"Purse/Silver\" does not resolve"},
             {R"({"colour": 1})", "unknown field XHeld.colour"}};
  for (const auto& c : bad) {
    std::string text = std::string(R"({"objects": [{"name": "Purse"}, {"name": "Holder", "components": [{"type": "XHolding", "held": )") +
                       c.held + "}]}]}";
    EXPECT_FALSE(SceneBuilder::build(parsed(text.c_str()), "nested_test", error)) << c.held;
    // The message is searched for a part only, since it may also say where in the scene the
    // problem lies.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace transfertest
