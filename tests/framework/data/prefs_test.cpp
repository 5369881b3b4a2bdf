// Stored-preference ids and bundles.
#include <gtest/gtest.h>

#include "DataFixture.h"
#include "engine/core/Object.h"
#include "framework/data/JSONIO.h"
#include "framework/data/JSONTransfer.h"
#include "framework/data/PrefsValue.h"

using namespace engine;
using namespace datatest;

namespace {

class PrefsTest : public DataTest {
protected:
  // The text is stored before the component is made, because a bundle reads its document at
  // creation. It is written unencrypted; without a text nothing is written and the bundle finds
  // whatever the store holds under that name.
  PrefsBundle* bundle(const std::string& name, const char* stored = nullptr) {
    if (stored) JSONIO::writeToPrefs(*JSONNode::parse(stored), name, false);
    return make<PrefsBundle>(name, [&](JSONComponent& j) { j.storageName = name; });
  }
};

TEST_F(PrefsTest, BundlesReadAtCreationAndWrapTheirDocument) {
  PrefsBundle* b = bundle("Settings", R"({"music": true, "volume": 0.5})");
  ASSERT_NE(b->_prefs(), nullptr);
  // Accessor and bundle share one node, so a value set through an id is already in the document
  // that the bundle later writes.
  EXPECT_TRUE(b->_prefs()->json.sameNode(b->json));
  PrefsId music(b, "music");
  EXPECT_TRUE(music.getBool());
  EXPECT_FLOAT_EQ(PrefsId(b, "volume").getFloat(), 0.5f);
}

TEST_F(PrefsTest, TypedValuesFallBackToTheirDefault) {
  PrefsBundle* b = bundle("Values", R"({"one": 1, "flag": false, "name": "pet", "ratio": 2, "nul": null})");
  struct Case {
    const char* label;
    PrefsBundle* bundle;
    const char* key;
    int intValue;
    bool boolValue;
    float floatValue;
    const char* stringValue;
  };
  // Defaults: int 42, bool true, float 1.5, text "dflt".
  const Case cases[] = {
      {"no bundle", nullptr, "one", 42, true, 1.5f, "dflt"},
      {"empty key", b, "", 42, true, 1.5f, "dflt"},
      {"missing key", b, "absent", 42, true, 1.5f, "dflt"},
      {"number 1 is no bool", b, "one", 1, true, 1.0f, "dflt"},
      {"bool", b, "flag", 42, false, 1.5f, "dflt"},
      {"text", b, "name", 42, true, 1.5f, "pet"},
      {"whole number as float", b, "ratio", 2, true, 2.0f, "dflt"},
      {"null", b, "nul", 42, true, 1.5f, "dflt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LogCapture log;
    PrefsValueInt i;
    PrefsValueBool bo;
    PrefsValueFloat f;
    PrefsValueString s;
    // The bool value gets no default here: the rows that expect true as fallback rely on the one
    // PrefsValueBool starts with.
    i.defaultValue = 42;
    f.defaultValue = 1.5f;
    s.defaultValue = "dflt";
    // All four kinds point at the same key, so each row also shows that a value of one kind gives
    // the other kinds their defaults.
    for (PrefsId* id : std::initializer_list<PrefsId*>{&i, &bo, &f, &s}) {
      id->bundle = c.bundle;
      id->key = c.key;
    }
    EXPECT_EQ(i._value(), c.intValue);
    EXPECT_EQ(bo._value(), c.boolValue);
    EXPECT_FLOAT_EQ(f._value(), c.floatValue);
    EXPECT_EQ(s._value(), c.stringValue);
    // Falling back is normal and stays silent, even with no bundle or an empty key.
    EXPECT_EQ(log.count(LogLevel::Error), 0);
  }
}

TEST_F(PrefsTest, HasValueNeedsALiveBundleAndAPresentKey) {
  PrefsBundle* b = bundle("Presence", R"({"nul": null, "n": 0})");
  // Presence is about the key and not the value: a stored null and a stored 0 both count.
  EXPECT_TRUE(PrefsId(b, "nul").hasValue());
  EXPECT_TRUE(PrefsId(b, "n").hasValue());
  EXPECT_FALSE(PrefsId(b, "absent").hasValue());
  EXPECT_FALSE(PrefsId(nullptr, "n").hasValue());
  PrefsId held(b, "n");
  Object::destroy(b->gameObject());
  // The destroyed bundle is gone after the frame. The id still held must notice this and report no
  // value, not read through a dead pointer.
  frames(1);
  EXPECT_FALSE(held.hasValue());
}

TEST_F(PrefsTest, SettersChangeMemoryOnlyUntilTheBundleIsWritten) {
  PrefsBundle* b = bundle("Counters", R"({"runs": 1})");
  PrefsId runs(b, "runs");
  PrefsId same(b, "runs");
  runs.setInt(5);
  EXPECT_EQ(same.getInt(), 5);  // ids of one bundle and key share the value
  frames(2);
  // This reads the store afresh, past the bundle's memory. Two frames have gone by and it still
  // holds 1, so setInt alone schedules no write.
  EXPECT_EQ(JSONIO::readFromPrefs("Counters", false, true, false)->get("runs").intValue(), 1);
  int count = b->_updateCount();
  // This only flags the bundle. The write comes with the next frame and raises the update count by
  // exactly one.
  runs.setAsChanged();
  frames(1);
  EXPECT_EQ(JSONIO::readFromPrefs("Counters", false, true, false)->get("runs").intValue(), 5);
  EXPECT_EQ(b->_updateCount(), count + 1);
}

TEST_F(PrefsTest, TheAccessorIsRebuiltAfterEveryWrite) {
  PrefsBundle* b = bundle("Rebuilt", R"({"a": 1})");
  JSONParamizer* before = b->_prefs();
  int calls = 0;
  before->valueChangedCallback.addPermanentListener([&] { ++calls; });
  b->clear(false);
  EXPECT_EQ(b->_prefs(), before);  // a clear that only flags keeps the old accessor
  EXPECT_TRUE(b->_prefs()->hasKey("a"));
  frames(1);
  // The frame has carried out the flagged clear and replaced the accessor. The pointer in before
  // is stale from here on, so code that keeps an accessor or listens to one must fetch it again
  // after a write.
  ASSERT_NE(b->_prefs(), nullptr);
  EXPECT_FALSE(b->_prefs()->hasKey("a"));
  EXPECT_TRUE(b->_prefs()->json.sameNode(b->json));
  b->_prefs()->registerValueChanged();
  EXPECT_EQ(calls, 0);  // the listeners of the old accessor are gone with it
  // No frame runs after this call, so the accessor must already wrap the current document when
  // clear(true) returns.
  b->clear(true);
  EXPECT_TRUE(b->_prefs()->json.sameNode(b->json));
}

TEST_F(PrefsTest, IdsTransferAsBundleReferenceAndKey) {
  PrefsBundle* b = bundle("Shop");
  PrefsValueInt id;
  id.bundle = b;
  id.key = "bought";
  id.defaultValue = 3;
  // The default of 3 does not appear in the JSON: only the bundle reference and the key are
  // transferred.
  JSONNode json = JSONTransfer::objectToJSON(id);
  EXPECT_TRUE(json.deepEquals(*JSONNode::parse(R"({"bundle": {"name": "Shop", "type": "PrefsBundle"}, "key": "bought"})")))
      << json.toJSON();
  PrefsId read;
  JSONTransfer::JSONToObject(json, &read);
  EXPECT_EQ(read._targetBundle(), b);
  EXPECT_EQ(read._key(), "bought");
  EXPECT_EQ(read.toString(), "PrefsId: Key=bought Bundle=Shop");
}

}  // namespace
