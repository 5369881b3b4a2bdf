/*
 * Checks JSONNode, a handle to a shared value: copies of a handle refer to the same node, so a
 * change made through one is seen through the others. Documents are built by parseOrFail or by
 * set, add and insert, then changed and mostly compared as toJSON text, which fixes member order
 * as well as values. Two ownership rules run through the tests: a free node is stored itself while
 * one already in a container is copied, and a removed node lives on for as long as a handle holds
 * it. Tables cover merging, numbers, reads by kind and parse errors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/json/JSON.h"

using namespace engine;

namespace {

// Returns a null node after a failed parse, so the caller goes on without reading an empty
// optional and the failure is still recorded. EXPECT is used because the ASSERT macros need a
// function returning void.
JSONNode parseOrFail(std::string_view text) {
  std::string error;
  std::optional<JSONNode> node = JSONNode::parse(text, &error);
  EXPECT_TRUE(node.has_value()) << text << ": " << error;
  return node ? *node : JSONNode();
}

// Keeps expected warnings off the test output while still recording them.
class QuietLog {
public:
  QuietLog() { Log::setStderr(false); }
  // Runs on an early return from a failed ASSERT too, so later tests get their log output back. It
  // switches output on without regard to the earlier setting.
  ~QuietLog() { Log::setStderr(true); }
  LogCapture capture;
};

}  // namespace

// --- views ---

TEST(JSONViews, HandlesSurviveChangesAroundThem) {
  JSONNode doc = parseOrFail(R"({"player":{"name":"wisp","stats":{"hp":10}},"items":[{"id":1},{"id":2},{"id":3}]})");
  // These handles are taken before the containers grow and shrink; the test is that they still
  // reach the same nodes afterwards.
  JSONNode player = doc.get("player");
  JSONNode stats = player.get("stats");
  JSONNode hp = stats.get("hp");
  JSONNode items = doc.get("items");
  JSONNode second = items.at(1);

  // Enough siblings that the containers reallocate and the object grows a key index.
  for (int i = 0; i < 40; ++i) {
    player.set(engine::cat("k", i), i);
    // insert returns a handle to the stored object, so the id is set inside the document.
    // Inserting at the front also shifts the three original items along by one each time.
    items.insert(0, JSONNode::object()).set("id", 100 + i);
    doc.set("top" + std::to_string(i), JSONNode::array());
  }
  player.remove("name");
  // Takes out k0, k2 and so on up to k38, which leaves the odd keys to be found past the gaps.
  for (int i = 0; i < 40; i += 2) player.remove(engine::cat("k", i));
  // The list now runs 139 down to 100, then 1, 2, 3. Dropping both ends takes 139 and 3, so the
  // item held by `second` becomes the last one.
  items.removeAt(0);
  items.removeAt(items.size() - 1);  // {"id":3}

  // Written through the old handles and read back below from the document's own text.
  hp.setValue(99);
  second.set("id", 20);
  stats.set("mana", 5);

  EXPECT_TRUE(doc.get("player").get("stats").sameNode(stats));
  EXPECT_TRUE(items.at(items.size() - 1).sameNode(second));
  EXPECT_EQ(player.get("k39").intValue(), 39);
  EXPECT_FALSE(player.has("k38"));
  std::string text = doc.toJSON();
  EXPECT_NE(text.find(R"("stats":{"hp":99,"mana":5})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"({"id":1},{"id":20}],"top0")"), std::string::npos) << text;

  // A removed member stays usable for its holders but is no longer part of the document.
  doc.remove("player");
  EXPECT_FALSE(player.inContainer());
  // stats still sits inside player, which is itself free now; being in a container says nothing
  // about reaching the document.
  EXPECT_TRUE(stats.inContainer());
  player.set("late", true);
  EXPECT_EQ(doc.toJSON().find("late"), std::string::npos);
  EXPECT_EQ(player.get("stats").get("hp").intValue(), 99);
}

TEST(JSONViews, ChildOfDroppedDocumentIsFree) {
  JSONNode stats;
  {
    JSONNode doc = parseOrFail(R"({"player":{"stats":{"hp":10}}})");
    // The handle keeps this node alive when doc goes out of scope, but not its parents, so it ends
    // up free with its content intact.
    stats = doc.get("player").get("stats");
  }
  EXPECT_FALSE(stats.inContainer());
  EXPECT_EQ(stats.toJSON(), R"({"hp":10})");
}

// --- objects ---

TEST(JSONObject, KeyOrderKeptOnReplace) {
  JSONNode o = parseOrFail(R"({"a":1,"b":2,"c":3})");
  // Replacing a value keeps the key's place, even when the kind changes. Removing "a" and setting
  // it again below puts it at the end.
  o.set("b", "x");
  o.set("d", 4);
  EXPECT_EQ(o.toJSON(), R"({"a":1,"b":"x","c":3,"d":4})");
  o.remove("a");
  o.set("a", 5);
  EXPECT_EQ(o.toJSON(), R"({"b":"x","c":3,"d":4,"a":5})");

  // Repeated keys in text: the last value, at the first one's position (small and indexed objects).
  EXPECT_EQ(parseOrFail(R"({"a":1,"b":2,"a":3})").toJSON(), R"({"a":3,"b":2})");
  // Twenty distinct keys and a second k3, enough to cover the indexed form; the size must stay 20
  // and the new value must sit at position 3.
  std::string big = "{";
  for (int i = 0; i < 20; ++i) big += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  big += R"("k3":"again"})";
  JSONNode parsed = parseOrFail(big);
  EXPECT_EQ(parsed.size(), 20u);
  EXPECT_EQ(parsed.members()[3].first, "k3");
  EXPECT_EQ(parsed.members()[3].second.stringValue(), "again");
}

// Random sets and removals on a big object against a plain ordered list: the key index must stay right.
TEST(JSONObject, LookupsMatchReferenceAcrossRemovals) {
  JSONNode o = JSONNode::object();
  // A plain list searched from the front: slow but simple, and it keeps insertion order just as
  // the object must.
  std::vector<std::pair<std::string, int64_t>> expected;
  uint32_t seed = 12345;
  // The unsigned arithmetic wraps by definition, so the sequence is the same in each run and a
  // failure can be repeated. The shift drops the low bits, which vary least in this kind of
  // generator.
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (int step = 0; step < 4000; ++step) {
    // With 64 keys over 4000 steps, sets often hit present keys and removals often hit real
    // members.
    std::string key = "key" + std::to_string(next() % 64);
    auto it = std::find_if(expected.begin(), expected.end(), [&](auto& m) { return m.first == key; });
    if (next() % 3 == 0) {
      // remove reports whether the key was there.
      EXPECT_EQ(o.remove(key), it != expected.end());
      if (it != expected.end()) expected.erase(it);
    } else {
      o.set(key, static_cast<int64_t>(step));
      if (it != expected.end()) it->second = step;
      else expected.emplace_back(key, step);
    }
    // Empties both halfway through, so lookups after a clear are tested with the same stream of
    // changes.
    if (step == 2000) {
      o.clear();
      expected.clear();
    }
    if (step % 97 == 0) {
      ASSERT_EQ(o.size(), expected.size());
      for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(o.members()[i].first, expected[i].first);
        ASSERT_EQ(o.get(expected[i].first).intValue(), expected[i].second) << expected[i].first;
      }
      // Probing the whole key range also finds removed keys that the index might still answer for.
      for (int k = 0; k < 64; ++k) {
        std::string probe = "key" + std::to_string(k);
        bool present = std::any_of(expected.begin(), expected.end(), [&](auto& m) { return m.first == probe; });
        ASSERT_EQ(o.has(probe), present) << probe << " at step " << step;
      }
    }
  }
}

// --- ownership ---

TEST(JSONOwnership, OwnedNodeIsCopiedOnInsert) {
  JSONNode o1 = JSONNode::object();
  JSONNode inner = o1.set("a", parseOrFail(R"({"x":[1,2]})"));
  JSONNode o2 = JSONNode::object();
  // o1 still owns this node, so o2 gets a copy and the handle returned refers to that copy.
  JSONNode copied = o2.set("a", o1.get("a"));
  EXPECT_FALSE(copied.sameNode(inner));
  EXPECT_TRUE(copied.deepEquals(inner));
  // Goes into the copy; o1's text in the next check shows that the nested array was copied too.
  copied.get("x").add(3);
  EXPECT_EQ(o1.toJSON(), R"({"a":{"x":[1,2]}})");

  // A free node is stored itself; storing it a second time makes a copy.
  JSONNode list = JSONNode::array();
  JSONNode item = JSONNode::object();
  EXPECT_TRUE(list.add(item).sameNode(item));
  EXPECT_TRUE(item.inContainer());
  EXPECT_FALSE(list.add(item).sameNode(item));
  // Slot 1 holds the earlier copy and item itself sits in slot 0, so it is owned and has to be
  // copied again.
  EXPECT_FALSE(list.setAt(1, item).sameNode(item));

  // Removal frees the node, so it can move elsewhere without a copy.
  o1.remove("a");
  EXPECT_FALSE(inner.inContainer());
  EXPECT_TRUE(list.insert(0, inner).sameNode(inner));
  EXPECT_EQ(list.toJSON(), R"([{"x":[1,2]},{},{}])");

  // Setting a member to the node it already holds keeps that node.
  EXPECT_TRUE(list.setAt(0, inner).sameNode(inner));
  JSONNode held = o2.get("a");
  EXPECT_TRUE(o2.set("a", held).sameNode(held));

  // Storing a document inside itself stores a copy instead of a cycle.
  JSONNode root = parseOrFail(R"({"child":{"v":1}})");
  // root has no container, yet storing it itself would make it its own ancestor. The copy is taken
  // before "loop" is added, so it holds just v.
  root.get("child").set("loop", root);
  EXPECT_EQ(root.toJSON(), R"({"child":{"v":1,"loop":{"child":{"v":1}}}})");
}

// --- merge ---

TEST(JSONMerge, RulesTable) {
  // Objects merge key by key and arrays index by index, and target elements beyond the source's
  // length stay. In the fourth case {"p":1} gains q, [1,2] with [9] gives [9,2], 5 becomes "s" and
  // 7 is appended. Values of different kinds are replaced, null included, but when the two
  // top-level kinds differ the target is left alone.
  struct Case {
    const char* target;
    const char* source;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"a":1})", R"({"b":2})", R"({"a":1,"b":2})"},
      {R"({"a":1,"b":2})", R"({"a":"x"})", R"({"a":"x","b":2})"},
      {R"({"o":{"x":1,"y":2},"z":0})", R"({"o":{"y":3,"w":4}})", R"({"o":{"x":1,"y":3,"w":4},"z":0})"},
      {R"({"a":[{"p":1},[1,2],5]})", R"({"a":[{"q":2},[9],"s",7]})", R"({"a":[{"p":1,"q":2},[9,2],"s",7]})"},
      {R"({"a":[1,2,3]})", R"({"a":[]})", R"({"a":[1,2,3]})"},
      {R"({"a":{"x":1}})", R"({"a":[1]})", R"({"a":[1]})"},
      {R"({"a":[1,2]})", R"({"a":{"x":1}})", R"({"a":{"x":1}})"},
      {R"({"a":[{"x":1}]})", R"({"a":[[1]]})", R"({"a":[[1]]})"},
      {R"({"a":1,"b":3})", R"({"a":null})", R"({"a":null,"b":3})"},
      {R"({"n":1})", R"({"n":1.5})", R"({"n":1.5})"},
      {R"({})", R"({"d":{"e":[1]}})", R"({"d":{"e":[1]}})"},
      {R"([1])", R"({"a":1})", R"([1])"},
      {R"({"a":1})", R"([2])", R"({"a":1})"},
  };
  for (const Case& c : cases) {
    JSONNode target = parseOrFail(c.target);
    mergeJSON(target, parseOrFail(c.source));
    EXPECT_EQ(target.toJSON(), c.expected) << c.target << " + " << c.source;
  }
}

TEST(JSONMerge, SourceIsNeverShared) {
  JSONNode target = parseOrFail(R"({"keep":{"a":1},"list":[{"x":1}]})");
  // Covers the three ways a source container can enter the target: under a new key, nested inside
  // a merged object, and as an extra array element.
  JSONNode source = parseOrFail(R"({"new":{"b":[1]},"keep":{"c":{"d":2}},"list":[{"y":2},{"z":3}]})");
  mergeJSON(target, source);
  std::string merged = target.toJSON();
  EXPECT_EQ(merged, R"({"keep":{"a":1,"c":{"d":2}},"list":[{"x":1,"y":2},{"z":3}],"new":{"b":[1]}})");
  // These edits touch the source nodes that were merged in; the target's text must not follow
  // them.
  source.get("new").get("b").add(2);
  source.get("keep").get("c").set("d", 9);
  source.get("list").at(1).set("z", 9);
  EXPECT_EQ(target.toJSON(), merged);

  // Merging a document with a part of itself reads a snapshot of the source.
  JSONNode nested = parseOrFail(R"({"x":{"x":1,"y":2}})");
  // The first member merged replaces "x", the very object being read. Without a snapshot, y could
  // be lost at that point.
  mergeJSON(nested, nested.get("x"));
  EXPECT_EQ(nested.toJSON(), R"({"x":1,"y":2})");
  JSONNode self = parseOrFail(R"({"a":[1,{"b":2}]})");
  // Arrays are matched by index, so merging with itself does not double the elements.
  mergeJSON(self, self);
  EXPECT_EQ(self.toJSON(), R"({"a":[1,{"b":2}]})");
}

// --- numbers ---

TEST(JSONNumbers, PrintTable) {
  struct Case {
    JSONNode value;
    const char* text;
    JSONKind kind;
  };
  // Whole Float values print with ".0" so that they parse back as Float. 0.1f prints as 0.1 and
  // not as the longer digits of its widened value. NaN and infinity have no JSON form and print as
  // null, though the node's kind stays Float.
  const Case cases[] = {
      {0, "0", JSONKind::Integer},
      {-1, "-1", JSONKind::Integer},
      {INT64_MAX, "9223372036854775807", JSONKind::Integer},
      {INT64_MIN, "-9223372036854775808", JSONKind::Integer},
      {0.1, "0.1", JSONKind::Float},
      {1.0, "1.0", JSONKind::Float},
      {100.0, "100.0", JSONKind::Float},
      {-0.0, "-0.0", JSONKind::Float},
      {1e300, "1e+300", JSONKind::Float},
      {5e-324, "5e-324", JSONKind::Float},
      {123456789.125, "123456789.125", JSONKind::Float},
      {0.1f, "0.1", JSONKind::Float},
      {std::numeric_limits<double>::quiet_NaN(), "null", JSONKind::Float},
      {-std::numeric_limits<double>::infinity(), "null", JSONKind::Float},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.value.kind(), c.kind) << c.text;
    EXPECT_EQ(c.value.toJSON(), c.text);
    // The text "null" would parse back as Null, so there is no round trip to compare.
    if (!std::isfinite(c.value.floatValue())) continue;
    JSONNode back = parseOrFail(c.text);
    EXPECT_EQ(back.kind(), c.kind) << c.text;
    double a = c.value.floatValue(), b = back.floatValue();
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << c.text;  // bit for bit, so -0.0 stays negative
    EXPECT_EQ(back.intValue(), c.value.intValue()) << c.text;
  }
  // Narrowing the stored double has to give back the very float that went in.
  EXPECT_EQ(static_cast<float>(JSONNode(0.1f).floatValue()), 0.1f);
}

TEST(JSONNumbers, ParseKindTable) {
  struct Case {
    const char* text;
    JSONKind kind;
    const char* printed;
  };
  // Without a fraction or exponent, a number is an Integer as long as it fits 64 signed bits.
  // 9223372036854775808 is one too many and becomes a Float; -9223372036854775809 does too and
  // rounds to the nearest double, one higher. "-0" loses its sign as an Integer, while "-0.0"
  // keeps it.
  const Case cases[] = {
      {"42", JSONKind::Integer, "42"},
      {"-0", JSONKind::Integer, "0"},
      {"9223372036854775807", JSONKind::Integer, "9223372036854775807"},
      {"-9223372036854775808", JSONKind::Integer, "-9223372036854775808"},
      {"9223372036854775808", JSONKind::Float, "9223372036854775808.0"},
      {"-9223372036854775809", JSONKind::Float, "-9223372036854775808.0"},
      {"18446744073709551616", JSONKind::Float, "18446744073709551616.0"},
      {"1.0", JSONKind::Float, "1.0"},
      {"1e2", JSONKind::Float, "100.0"},
      {"-0.0", JSONKind::Float, "-0.0"},
      {"2.5E-3", JSONKind::Float, "0.0025"},
  };
  for (const Case& c : cases) {
    JSONNode n = parseOrFail(c.text);
    EXPECT_EQ(n.kind(), c.kind) << c.text;
    EXPECT_EQ(n.toJSON(), c.printed) << c.text;
    // The printed text must keep the kind, or saving and loading would turn Floats into Integers.
    EXPECT_EQ(parseOrFail(n.toJSON()).kind(), c.kind) << c.text;
  }
}

// --- reads and in-place changes ---

TEST(JSONValues, RawReadsByKind) {
  struct Case {
    JSONNode node;
    JSONKind kind;
    bool b;
    int64_t i;
    double f;
    const char* s;
    size_t size;
  };
  // Reading as the wrong kind gives false, 0 or an empty string, not an error. Float to integer
  // cuts towards zero, so -2.9 reads as -2, and stops at the limit, so 1e30 reads as INT64_MAX.
  // UINT64_MAX does not fit a signed integer and is stored as a Float. size() counts elements or
  // members and is 0 for a string.
  const Case cases[] = {
      {JSONNode(), JSONKind::Null, false, 0, 0.0, "", 0},
      {JSONNode::null(), JSONKind::Null, false, 0, 0.0, "", 0},
      {true, JSONKind::Boolean, true, 0, 0.0, "", 0},
      {7, JSONKind::Integer, false, 7, 7.0, "", 0},
      {-2.9, JSONKind::Float, false, -2, -2.9, "", 0},
      {1e30, JSONKind::Float, false, INT64_MAX, 1e30, "", 0},
      {"text", JSONKind::String, false, 0, 0.0, "text", 0},
      {parseOrFail("[1,2,3]"), JSONKind::Array, false, 0, 0.0, "", 3},
      {parseOrFail(R"({"a":1})"), JSONKind::Object, false, 0, 0.0, "", 1},
      {static_cast<size_t>(5), JSONKind::Integer, false, 5, 5.0, "", 0},
      {UINT64_MAX, JSONKind::Float, false, INT64_MAX, 18446744073709551615.0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node.toJSON());
    EXPECT_EQ(c.node.kind(), c.kind);
    EXPECT_EQ(c.node.boolValue(), c.b);
    EXPECT_EQ(c.node.intValue(), c.i);
    EXPECT_DOUBLE_EQ(c.node.floatValue(), c.f);
    EXPECT_EQ(c.node.stringValue(), c.s);
    EXPECT_EQ(c.node.size(), c.size);
  }
}

TEST(JSONValues, SetValueIsSeenByEveryHandle) {
  JSONNode doc = parseOrFail(R"({"v":1,"n":null,"list":[1]})");
  // Two separate lookups of one member; the kind is then changed through each in turn and checked
  // through the other.
  JSONNode a = doc.get("v");
  JSONNode b = doc.get("v");
  a.setValue("now text");
  EXPECT_TRUE(b.isString());
  b.setValue(2.5);
  EXPECT_TRUE(a.isFloat());
  a.setValue(false);
  EXPECT_EQ(doc.toJSON(), R"({"v":false,"n":null,"list":[1]})");

  // A null member is present; a missing key gives an empty handle.
  EXPECT_TRUE(doc.has("n"));
  EXPECT_TRUE(static_cast<bool>(doc.get("n")));
  EXPECT_TRUE(doc.get("n").isNull());
  EXPECT_FALSE(doc.has("missing"));
  EXPECT_FALSE(static_cast<bool>(doc.get("missing")));
  // "v" holds a boolean here, and get on it gives an empty handle, so chained lookups need no
  // check at each step.
  EXPECT_FALSE(static_cast<bool>(doc.get("v").get("x")));

  // Containers do not change kind in place, and wrong-kind changes are refused with a log line.
  QuietLog quiet;
  doc.get("list").setValue(3);
  EXPECT_EQ(doc.get("list").toJSON(), "[1]");
  EXPECT_FALSE(static_cast<bool>(doc.get("list").set("a", 1)));
  EXPECT_FALSE(static_cast<bool>(doc.add(1)));
  // The list has one element, so index 5 lies past the end for an insert and index 1 is just past
  // the end for the removal below.
  EXPECT_FALSE(static_cast<bool>(doc.get("list").insert(5, 1)));
  EXPECT_FALSE(doc.get("list").removeAt(1));
  EXPECT_GE(quiet.capture.count(LogLevel::Warning), 4);
  EXPECT_TRUE(quiet.capture.contains(LogLevel::Warning, "JSONNode: "));
}

// --- text ---

TEST(JSONText, RoundTripMixedDocument) {
  // Already written the way toJSON prints it, without spaces and with members in order, so the
  // round trip can be compared as exact text.
  const char* compact =
      R"({"name":"Wisp \"one\"","level":3,"speed":1.25,"big":1e+300,"flags":[true,false,null],)"
      R"("nested":{"empty":{},"none":[],"deep":[[{"k":-7}]],"f":-0.0},"path":"a\\b\n"})";
  JSONNode doc = parseOrFail(compact);
  EXPECT_EQ(doc.toJSON(), compact);
  for (int indent : {0, 2, 4}) {
    std::string text = doc.toJSON(indent);
    // A newline inside a string value is printed as an escape, so a raw one can come from the
    // layout alone.
    EXPECT_EQ(text.find('\n') != std::string::npos, indent > 0);
    JSONNode back = parseOrFail(text);
    EXPECT_TRUE(back.deepEquals(doc)) << text;
    EXPECT_EQ(back.toJSON(indent), text);
  }
  JSONNode copy = doc.deepCopy();
  EXPECT_TRUE(copy.deepEquals(doc));
  // Equal content is not enough for a deep copy: nested containers must be separate nodes.
  EXPECT_FALSE(copy.get("nested").sameNode(doc.get("nested")));

  EXPECT_EQ(parseOrFail(R"({"a":1,"b":[1,2]})").toJSON(2), "{\n  \"a\": 1,\n  \"b\": [\n    1,\n    2\n  ]\n}");
  EXPECT_EQ(parseOrFail(R"({"e":{},"f":[]})").toJSON(2), "{\n  \"e\": {},\n  \"f\": []\n}");
  EXPECT_EQ(parseOrFail(" [ ] ").toJSON(3), "[]");

  // deepEquals: order of members does not matter, Integer and Float stay apart.
  EXPECT_TRUE(parseOrFail(R"({"a":1,"b":2})").deepEquals(parseOrFail(R"({"b":2,"a":1})")));
  EXPECT_FALSE(parseOrFail("[1]").deepEquals(parseOrFail("[1.0]")));
  EXPECT_FALSE(parseOrFail(R"({"a":1})").deepEquals(parseOrFail(R"({"a":1,"b":2})")));
  EXPECT_FALSE(parseOrFail("[1,2]").deepEquals(parseOrFail("[2,1]")));
}

TEST(JSONText, ParseErrorsTable) {
  struct Case {
    // A std::string and not a pointer, because the last case is built at run time.
    std::string text;
    const char* why;
  };
  const Case cases[] = {
      {R"({"a":1)", "truncated object"},
      {"[1,2", "truncated array"},
      {R"("abc)", "truncated string"},
      {"", "empty text"},
      {"{} x", "trailing garbage"},
      {"[1] [2]", "two values"},
      {R"("\q")", "bad escape"},
      {R"("\ud800")", "lone surrogate"},
      {"\"\xff\"", "invalid UTF-8"},
      {"[1,]", "trailing comma"},
      {R"({"a" 1})", "missing colon"},
      {"1e999", "number overflow"},
      {std::string(513, '[') + std::string(513, ']'), "too deep"},
  };
  QuietLog quiet;
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(JSONNode::parse(c.text, &error).has_value()) << c.why;
    EXPECT_NE(error.find("line"), std::string::npos) << c.why << ": " << error;
    EXPECT_NE(error.find("column"), std::string::npos) << c.why << ": " << error;
  }
  // A failed parse logs one warning besides filling in the error text, so the count equals the
  // number of cases.
  EXPECT_EQ(quiet.capture.count(LogLevel::Warning), static_cast<int>(std::size(cases)));

  std::string error;
  // The object is level 1 and the 512 arrays bring the depth to 513. The prefix {"a": takes five
  // columns, so the bracket that goes too deep is at 5 + 512 = 517.
  std::string tooDeep = "{\"a\":" + std::string(512, '[') + std::string(512, ']') + "}";
  EXPECT_FALSE(JSONNode::parse(tooDeep, &error).has_value());
  EXPECT_NE(error.find("512"), std::string::npos) << error;
  EXPECT_NE(error.find("column 517"), std::string::npos) << error;

  // Exactly 512 levels is still accepted.
  std::string deepest = std::string(512, '[') + std::string(512, ']');
  EXPECT_EQ(parseOrFail(deepest).toJSON(), deepest);
}

TEST(JSONText, UnicodeAndEscapes) {
  // Two plain escapes, a surrogate pair that must join into one four-byte character, and an
  // escaped slash, which is printed without its backslash.
  JSONNode s = parseOrFail(R"("\u00e9\u4e2d\ud83d\ude00\/")");
  EXPECT_EQ(s.stringValue(), "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80/");
  EXPECT_EQ(s.toJSON(), "\"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80/\"");  // UTF-8 is printed as is

  std::string raw = std::string("q\"b\\n\nt\tr\rb\bf\f") + '\x01' + '\x1f' + '\0' + "\x7f";
  JSONNode node(raw);
  EXPECT_EQ(node.toJSON(), R"("q\"b\\n\nt\tr\rb\bf\f\u0001\u001f\u0000)" "\x7f\"");
  EXPECT_EQ(parseOrFail(node.toJSON()).stringValue(), raw);

  JSONNode keyed = JSONNode::object();
  // Keys need the same escaping as values.
  keyed.set("k\"\n", 1);
  EXPECT_EQ(keyed.toJSON(), R"({"k\"\n":1})");
  EXPECT_TRUE(parseOrFail(keyed.toJSON()).has("k\"\n"));
}

// --- lifetime ---

// Deep chains built in code must die without one stack frame per level.
TEST(JSONLifetime, VeryDeepChainIsReleasedWithoutRecursion) {
  // Each turn adds an array and an object, so the chain is 600,000 levels deep.
  const int depth = 300000;
  JSONNode root = JSONNode::object();
  JSONNode tip = root;
  // set returns the stored array and add the stored object, which becomes the new tip.
  for (int i = 0; i < depth; ++i) tip = tip.set("next", JSONNode::array()).add(JSONNode::object());
  tip.set("end", true);
  // This handle sits two levels below root's "next" and keeps the rest of the chain alive when
  // that member is removed.
  JSONNode middle = root.get("next").at(0).get("next");
  EXPECT_TRUE(root.remove("next"));  // frees the two levels above middle only
  EXPECT_FALSE(middle.inContainer());
  EXPECT_TRUE(tip.inContainer());
  middle = JSONNode();  // last owner gone: the rest of the chain is freed here
  // tip is held here, so it outlives its parents and becomes free with its content.
  EXPECT_FALSE(tip.inContainer());
  EXPECT_TRUE(tip.get("end").boolValue());
}
