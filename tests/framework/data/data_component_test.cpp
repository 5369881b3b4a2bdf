// Data components: when they read and write, the registry, clears, default fields, external
// names, and the list and singleton forms.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "DataFixture.h"
#include "TestItems.h"
#include "engine/core/Object.h"
#include "engine/core/Text.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Prefs.h"
#include "framework/data/JSONComponent.h"
#include "framework/data/JSONIO.h"
#include "framework/data/ListJSONComponent.h"
#include "framework/core/Version.h"

using namespace engine;
using namespace datatest;
using Local = JSONComponent::LocalStorageType;

namespace {

class DataComponentTest : public DataTest {};

// Dereferences the parse result without a check, so it takes only valid JSON.
JSONNode parsed(const char* text) { return *JSONNode::parse(text); }

// What a component stored, read back without the component.
std::optional<JSONNode> stored(Local type, const std::string& name) {
  // Every type other than PREFS is looked up as a file, so callers pass only PREFS or FILE.
  return type == Local::PREFS ? JSONIO::readFromPrefs(name, false, true, false) : JSONIO::readFromFile(name, false, true, false);
}

// Each case flags a component a given number of times before each frame and compares the writes
// with updateCount. For {1, 0, 2} the first and third frames write once each, so two writes are
// expected although setAsChanged ran three times.
TEST_F(DataComponentTest, WritesAtMostOncePerFrameAndReadOnlyNever) {
  struct Case {
    const char* label;
    Local type;
    bool readOnly;
    std::vector<int> flagsPerFrame;  // setAsChanged calls before each frame
    int writes;
  };
  const Case cases[] = {
      {"three flags, one frame", Local::PREFS, false, {3}, 1},
      {"flags in two of three frames", Local::PREFS, false, {1, 0, 2}, 2},
      {"no flag", Local::PREFS, false, {0, 0}, 0},
      {"file, two frames", Local::FILE, false, {2, 2}, 2},
      {"read-only prefs", Local::PREFS, true, {3, 1}, 0},
      {"read-only file", Local::FILE, true, {1}, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Preferences and the data folder are emptied per test, not per case, so each case needs a
    // storage name of its own.
    std::string storage = "Writes" + std::to_string(n++);
    auto* comp = make<JSONComponent>(storage, [&](JSONComponent& j) {
      j.storageName = storage;
      j.localStorageType = c.type;
      j.readOnly = c.readOnly;
      j.readOnAwake = true;
    });
    // This read happens for read-only components too, and it is why one is subtracted from
    // updateCount below.
    ASSERT_EQ(comp->updateCount, 1);  // the read at creation
    int lastFlagged = -1;
    for (size_t f = 0; f < c.flagsPerFrame.size(); ++f) {
      // The document changes in every frame, flagged or not, so the stored number tells which
      // frame was written last. With {1, 0, 2} it must be 2; the 1 set in the unflagged frame is
      // never stored.
      comp->json.set("frame", JSONNode(int(f)));
      for (int k = 0; k < c.flagsPerFrame[f]; ++k) comp->setAsChanged();
      if (c.flagsPerFrame[f] > 0) lastFlagged = int(f);
      frames(1);
      // Holds for read-only components as well: their flag must not stay pending although nothing
      // is written.
      EXPECT_FALSE(comp->changed);
    }
    EXPECT_EQ(comp->updateCount - 1, c.writes);
    auto doc = stored(c.type, storage);
    // No document existed under this name before, so a case without writes must find none, not
    // even one left by the initial read.
    if (c.writes == 0) {
      EXPECT_FALSE(doc.has_value());
    } else {
      ASSERT_TRUE(doc.has_value());
      EXPECT_EQ(doc->get("frame").intValue(), lastFlagged);
    }
  }
}

TEST_F(DataComponentTest, ResourcesAreReadButNeverWritten) {
  // The file has to exist before make, because the component reads while its object is being
  // activated. The storage name leaves out the .json ending.
  writeContent("data/levels.json", R"({"levels": 3})");
  LogCapture log;
  auto* comp = make<JSONComponent>("Levels", [](JSONComponent& j) {
    j.storageName = "data/levels";
    j.localStorageType = Local::RESOURCES;
    j.readOnAwake = true;
  });
  EXPECT_EQ(comp->json.get("levels").intValue(), 3);
  // Called directly rather than through the changed flag, so the refusal is logged here without
  // stepping a frame.
  comp->writeToLocalStorage();
  EXPECT_TRUE(log.contains(LogLevel::Error, "Cannot write JSON to Resources, please change storagetype: data/levels"));
  EXPECT_EQ(comp->updateCount, 2);  // the refused write still counts
}

// Both objects are called "Shared" but store under "A" and "B", which shows that the registry goes
// by the object's name and not by the storage name.
TEST_F(DataComponentTest, RegistryKeepsTheLastReadOfANameAndForgetsItWhenEitherGoes) {
  auto* first = make<JSONComponent>("Shared", [](JSONComponent& j) { j.storageName = "A"; });
  auto* second = make<JSONComponent>("Shared", [](JSONComponent& j) { j.storageName = "B"; });
  EXPECT_EQ(JSONComponent::get("Shared"), nullptr);  // unread components are not registered
  first->readFromLocalStorage();
  second->readFromLocalStorage();
  EXPECT_EQ(JSONComponent::get("Shared"), second);
  // Reading again is enough to take the name back from the other component.
  first->readFromLocalStorage();
  EXPECT_EQ(JSONComponent::get("Shared"), first);
  // The registered component is now the first one, yet destroying the second empties the entry
  // too. The frame lets the destruction finish before the lookup.
  Object::destroy(second->gameObject());
  frames(1);
  EXPECT_EQ(JSONComponent::get("Shared"), nullptr);
}

// Both components have read, so both are registered; only the read-only setting can make the
// difference in the result.
TEST_F(DataComponentTest, SetAllAsChangedSkipsReadOnly) {
  auto* plain = make<JSONComponent>("Plain", [](JSONComponent& j) { j.readOnAwake = true; j.storageName = "P"; });
  auto* fixed = make<JSONComponent>("Fixed", [](JSONComponent& j) {
    j.readOnAwake = true;
    j.storageName = "F";
    j.readOnly = true;
  });
  JSONComponent::setAllAsChanged();
  EXPECT_TRUE(plain->changed);
  EXPECT_FALSE(fixed->changed);
}

// Runs clear on a plain component, a list and an item list, and looks at the store, the document
// in memory, the flag and updateCount. An immediate clear writes within the call, a later one only
// raises the flag for the next frame, and a read-only component ignores both the clear and the
// request for immediacy.
TEST_F(DataComponentTest, ClearHonoursImmediatelyForEveryForm) {
  enum Form { Plain, List, ItemList };
  struct Case {
    const char* label;
    Form form;
    bool readOnly;
    bool immediately;
    const char* storedAfter;  // the stored document right after the clear, null: nothing new stored
  };
  const Case cases[] = {
      {"plain, immediately", Plain, false, true, "{}"},
      {"plain, later", Plain, false, false, nullptr},
      {"list, immediately", List, false, true, R"({"items": []})"},
      {"list, later", List, false, false, nullptr},
      {"item list, immediately", ItemList, false, true, R"({"items": []})"},
      {"read-only list, immediately", List, true, true, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string storage = "Clear" + std::to_string(n++);
    // The "extra" field marks the old document: no cleared form contains it, so finding it proves
    // that the store or the component was left alone.
    JSONIO::writeToPrefs(parsed(R"({"items": [{"id": "a"}], "extra": 1})"), storage, false);
    auto configure = [&](JSONComponent& j) {
      j.storageName = storage;
      j.readOnAwake = true;
      j.readOnly = c.readOnly;
    };
    // The lambda takes the common base class, so one configuration serves all three forms, and the
    // rest of the loop works through a base pointer.
    JSONComponent* comp = c.form == Plain  ? static_cast<JSONComponent*>(make<JSONComponent>(storage, configure))
                          : c.form == List ? make<ListJSONComponent>(storage, configure)
                                           : make<TestItemList>(storage, configure);
    // Taken after the read at creation, so the comparisons below count only what the clear itself
    // adds.
    int count = comp->updateCount;
    comp->clear(c.immediately);
    auto doc = stored(Local::PREFS, storage);
    // Something is stored in every case, since the document was written before the component was
    // made.
    ASSERT_TRUE(doc.has_value());
    if (c.storedAfter) {
      EXPECT_TRUE(doc->deepEquals(parsed(c.storedAfter))) << doc->toJSON();
      EXPECT_FALSE(comp->changed);
      EXPECT_EQ(comp->updateCount, count + 1);
    } else {
      EXPECT_TRUE(doc->has("extra"));  // the old document is still what is stored
    }
    // A refused clear leaves the document in memory intact and does not count as an update, unlike
    // a refused write to Resources, which does.
    if (c.readOnly) {
      EXPECT_TRUE(comp->json.has("extra"));
      EXPECT_EQ(comp->updateCount, count);
    } else if (!c.immediately) {
      EXPECT_TRUE(comp->changed);
      // The postponed clear reaches the store with this frame. A plain component ends as an empty
      // object, while the list forms keep an empty item array for later additions.
      frames(1);
      auto later = stored(Local::PREFS, storage);
      EXPECT_TRUE(later->deepEquals(parsed(c.form == Plain ? "{}" : R"({"items": []})"))) << later->toJSON();
    }
  }
}

// The item objects and the JSON array are cleared separately: for a read-only item list the
// objects go from two to none while the array keeps its two elements. Code that works on such a
// list must not expect the two to have equal length after a clear.
TEST_F(DataComponentTest, ReadOnlyItemListStillLosesItsItemsOnClear) {
  JSONIO::writeToPrefs(parsed(R"({"items": [{"id": "a"}, {"id": "b"}]})"), "Catalog", false);
  auto* list = make<TestItemList>("Catalog", [](JSONComponent& j) {
    j.storageName = "Catalog";
    j.readOnAwake = true;
    j.readOnly = true;
  });
  ASSERT_EQ(list->Length(), 2u);
  LogCapture log;
  JSONComponent::clearAll(true);
  EXPECT_EQ(list->Length(), 0u);
  EXPECT_EQ(list->jsonItems.size(), 2u);
  EXPECT_TRUE(log.contains("Cleared: Catalog"));
}

// Each case stores a document with defaultItemFields and checks the item array after the read.
// Defaults win over values the item already has, so a price of 3 becomes 5, and a null inside the
// defaults leaves the item's value alone. For the tags, "a" replaces "x", null keeps "y", and "c"
// is added at the index the item lacked.
TEST_F(DataComponentTest, DefaultFieldsAreMergedIntoEveryItem) {
  struct Case {
    const char* label;
    const char* document;
    const char* items;  // the expected item array
  };
  const Case cases[] = {
      {"a plain default overrides and fills", R"({"defaultItemFields": {"price": 5}, "items": [{"price": 3}, {}]})",
       R"([{"price": 5}, {"price": 5}])"},
      {"objects merge, a null default keeps the item's value",
       R"({"defaultItemFields": {"stats": {"hp": 10, "mp": null}}, "items": [{"stats": {"mp": 3}}]})",
       R"([{"stats": {"mp": 3, "hp": 10}}])"},
      {"arrays merge by index", R"({"defaultItemFields": {"tags": ["a", null, "c"]}, "items": [{"tags": ["x", "y"]}]})",
       R"([{"tags": ["a", "y", "c"]}])"},
      {"objects inside arrays merge", R"({"defaultItemFields": {"slots": [{"n": 1}]}, "items": [{"slots": [{"m": 2}]}]})",
       R"([{"slots": [{"m": 2, "n": 1}]}])"},
      {"a null default is no default", R"({"defaultItemFields": null, "items": [{"a": 1}]})", R"([{"a": 1}])"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string storage = "Defaults" + std::to_string(n++);
    JSONIO::writeToPrefs(parsed(c.document), storage, false);
    auto* list = make<ListJSONComponent>(storage, [&](JSONComponent& j) {
      j.storageName = storage;
      j.readOnAwake = true;
    });
    EXPECT_TRUE(list->jsonItems.deepEquals(parsed(c.items))) << list->jsonItems.toJSON();
    // The item array is the node inside the document and not a copy, so a change made through
    // either one shows in the other and is stored with the next write.
    EXPECT_TRUE(list->jsonItems.sameNode(list->json.get("items")));
    // The merge went into the document itself, so the next write stores it.
    list->setAsChanged();
    frames(1);
    EXPECT_TRUE(stored(Local::PREFS, storage)->get("items").deepEquals(parsed(c.items)));
  }
}

// Two lists read the same absent storage name and differ only in requireFile. The required one
// logs errors and is left without an item array, though its document is still an object; the
// optional one logs no error and gets an array.
TEST_F(DataComponentTest, RequiredStorageThatIsMissingIsAnErrorAndLeavesNoItemArray) {
  LogCapture log;
  auto* required = make<ListJSONComponent>("Required", [](JSONComponent& j) {
    j.storageName = "Nowhere";
    j.requireFile = true;
    j.readOnAwake = true;
  });
  EXPECT_TRUE(log.contains(LogLevel::Error, "Error reading JSON from Object Required  StorageName: Nowhere"));
  EXPECT_TRUE(log.contains(LogLevel::Error, "Itemlist Root not found: items"));
  // Length must cope with the absent array and report zero.
  EXPECT_FALSE(required->jsonItems);
  EXPECT_EQ(required->Length(), 0u);
  EXPECT_TRUE(required->json.isObject());

  // The first list's errors are dropped here, so the count of zero below speaks for the second
  // list alone.
  log.clear();
  auto* optional = make<ListJSONComponent>("Optional", [](JSONComponent& j) {
    j.storageName = "Nowhere";
    j.readOnAwake = true;
  });
  EXPECT_EQ(log.count(LogLevel::Error), 0);
  EXPECT_TRUE(optional->jsonItems.isArray());
}

// The item root exists but holds an object. The list must not adopt it: jsonItems stays unset, the
// length is zero and the reason is logged.
TEST_F(DataComponentTest, AnItemRootOfAnotherKindIsRefused) {
  JSONIO::writeToPrefs(parsed(R"({"items": {"not": "an array"}})"), "Odd", false);
  LogCapture log;
  auto* list = make<ListJSONComponent>("Odd", [](JSONComponent& j) {
    j.storageName = "Odd";
    j.readOnAwake = true;
  });
  EXPECT_FALSE(list->jsonItems);
  EXPECT_EQ(list->Length(), 0u);
  EXPECT_TRUE(log.contains(LogLevel::Error, "not an array"));
}

// An empty external name is built from the storage name and the storage type, then the platform,
// then the version mode: "Store" becomes "Store_CLOUD_Android_production". A given name gets no
// type suffix, but the version is still appended to it, as the web row shows. With type NONE the
// name stays empty.
TEST_F(DataComponentTest, ExternalNamesGetTheirSuffixesAtCreation) {
  using External = JSONComponent::ExternalStorageType;
  struct Case {
    External type;
    const char* externalName;
    bool platform, version;
    Version::Mode mode;
    const char* expected;
  };
  const Case cases[] = {
      {External::CLOUD, "", false, false, Version::Mode::DEBUG, "Store_CLOUD"},
      {External::CLOUD, "", true, true, Version::Mode::PRODUCTION, "Store_CLOUD_Android_production"},
      {External::SERVER, "", false, false, Version::Mode::DEBUG, "Store_SERVER"},
      {External::CLOUD, "given", false, false, Version::Mode::DEBUG, "given"},
      {External::WEB, "http://h/x", false, true, Version::Mode::USER_TESTING, "http://h/x_user_testing"},
      {External::NONE, "", false, false, Version::Mode::DEBUG, ""},
  };
  // One Version component serves all cases. Its mode is changed before each make, because the name
  // is completed when the component is created.
  auto* version = make<Version>("Version");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    version->mode = c.mode;
    auto* comp = make<JSONComponent>("Named", [&](JSONComponent& j) {
      j.storageName = "Store";
      j.externalStorageType = c.type;
      j.externalStorageName = c.externalName;
      j.platformSpecificExternalStorageName = c.platform;
      j.versionSpecificExternalStorageName = c.version;
    });
    EXPECT_EQ(comp->externalStorageName, c.expected);
  }
}

// Searches a list of coin, gem and coin by id, by string field, by item class and by position.
TEST_F(DataComponentTest, ItemListSearches) {
  JSONIO::writeToPrefs(parsed(R"({"items": [{"id": "coin", "kind": "gold"}, {"id": "gem", "special": true},
                                           {"id": "coin", "kind": "silver"}]})"),
                       "Inventory", false);
  auto* list = make<TestItemList>("Inventory", [](JSONComponent& j) {
    j.storageName = "Inventory";
    j.readOnAwake = true;
  });
  ASSERT_EQ(list->Length(), 3u);
  struct Case {
    const char* id;
    int amount;
    int index;
  };
  // Duplicates count in the amount, while the index is that of the first match, hence 2 and 0 for
  // "coin". Ids are compared with case, so "Coin" finds nothing, and an absent id gives -1.
  const Case cases[] = {{"coin", 2, 0}, {"gem", 1, 1}, {"Coin", 0, -1}, {"", 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(list->getAmountOfItemsWithId(c.id), c.amount);
    EXPECT_EQ(list->getItemIndex(c.id), c.index);
    EXPECT_EQ(list->hasItemWithId(c.id), c.amount > 0);
    EXPECT_EQ(list->getItemsWithId(c.id).size(), size_t(c.amount));
  }
  // Looks into each item's data rather than its id, so it can tell the two coins apart and returns
  // the third item.
  EXPECT_EQ(list->getItemWithStringField("kind", "silver"), list->items[2]);
  EXPECT_EQ(list->getItemWithStringField("kind", "bronze"), nullptr);
  EXPECT_EQ(list->getItemWithId<SpecialItem>("gem"), list->items[1]);
  LogCapture log;
  // A checked cast: the first coin is no special item, so the answer is none, not a failure.
  EXPECT_EQ(list->getItemWithId<SpecialItem>("coin"), nullptr);
  // Position 7 lies past the three items, so the answer is null. This call and the failed cast
  // before it together account for the two errors expected next.
  EXPECT_EQ(list->getItemAt(7), nullptr);
  EXPECT_EQ(log.count(LogLevel::Error), 2);
}

// The searches by id answer from an index of the ids: after each kind of change of the list,
// made once the index is built, they answer what a walk through the list answers.
TEST_F(DataComponentTest, ItemListSearchesFollowEachChangeOfTheList) {
  using Items = std::vector<std::shared_ptr<TestItem>>;
  // Sets only the id and leaves the data empty, which is enough for searches by id.
  auto item = [](const char* id) {
    auto i = std::make_shared<TestItem>();
    i->id = id;
    return i;
  };
  struct Case {
    const char* label;
    // The change receives the list's own vector, since the edits have to pass through that type
    // for the searches to notice them.
    std::function<void(ItemVector<std::shared_ptr<TestItem>>&)> change;
  };
  const Case cases[] = {
      {"an append of a new id", [&](auto& items) { items.push_back(item("ruby")); }},
      {"an append of a held id", [&](auto& items) { items.emplace_back(item("gem")); }},
      {"the first coin erased", [&](auto& items) { items.erase(items.begin()); }},
      {"the gem erased and a gem appended", [&](auto& items) {
         // The length is four before and after this pair of edits, so a check of the size alone
         // would miss it. The gem moves from index 1 to index 3.
         items.erase(items.begin() + 1);
         items.push_back(item("gem"));
       }},
      {"a coin inserted first", [&](auto& items) { items.insert(items.begin() + 1, item("coin")); }},
      {"the last erased", [&](auto& items) { items.pop_back(); }},
      {"a range erased", [&](auto& items) { items.erase(items.begin(), items.begin() + 2); }},
      {"cleared and filled again", [&](auto& items) {
         items.clear();
         items.push_back(item("gem"));
         // A null entry takes up a position but matches no id, so the coin after it is expected at
         // index 2.
         items.push_back(nullptr);
         items.push_back(item("coin"));
       }},
      {"replaced", [&](auto& items) { items = Items{item("coin"), item("ruby"), item("coin")}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The distance of the case from the start of the table gives each list its own object name.
    // The list reads no storage, so its items are exactly those assigned next.
    auto* list = make<TestItemList>(cat("Searched", &c - cases));
    list->items = Items{item("coin"), item("gem"), item("coin"), item("pearl")};
    ASSERT_EQ(list->getItemIndex("coin"), 0);  // the index is built
    c.change(list->items);
    for (const char* id : {"coin", "gem", "pearl", "ruby", ""}) {
      SCOPED_TRACE(id);
      // Works out the expected answers by walking the list, skipping null entries. After the first
      // coin is erased, for instance, the list is gem, coin, pearl, and "coin" must give index 1
      // and amount 1.
      int first = -1, amount = 0;
      for (size_t i = 0; i < list->items.size(); ++i)
        if (list->items[i] && list->items[i]->id == id) {
          if (first < 0) first = int(i);
          ++amount;
        }
      EXPECT_EQ(list->getItemIndex(id), first);
      EXPECT_EQ(list->getAmountOfItemsWithId(id), amount);
      EXPECT_EQ(list->getItemsWithId(id).size(), size_t(amount));
      // Compares the pointers, so an equal id on another item object would not pass.
      EXPECT_EQ(list->getItemWithId(id), first < 0 ? nullptr : list->items[size_t(first)]);
    }
  }
}

// The index grows with appends made between searches and after a rebuild holds thousands of
// ids, repeated ones among them: every id answers its first place and count, absent ids none.
TEST_F(DataComponentTest, ItemListIndexHoldsThousandsOfIds) {
  auto* list = make<TestItemList>("Many");
  std::map<std::string, std::pair<int, int>> expected;  // id -> first place, count
  auto check = [&] {
    for (const auto& [id, want] : expected) {
      ASSERT_EQ(list->getItemIndex(id), want.first) << id;
      ASSERT_EQ(list->getAmountOfItemsWithId(id), want.second) << id;
    }
    for (const char* absent : {"item_", "item_3000", "Item_1", "item_01"}) EXPECT_FALSE(list->hasItemWithId(absent));
  };
  for (int i = 0; i < 3000; ++i) {
    auto item = std::make_shared<TestItem>();
    item->id = cat("item_", (i * 7) % 2000);  // the first thousand ids come twice
    auto [at, added] = expected.try_emplace(item->id, i, 0);
    ++at->second.second;
    list->items.push_back(item);
    if (i % 97 == 0) ASSERT_EQ(list->getItemIndex(item->id), at->second.first);  // extends the index as it goes
  }
  check();
  list->items.erase(list->items.begin());  // a rebuild of the whole index
  expected.clear();
  for (size_t i = 0; i < list->items.size(); ++i) {
    auto [at, added] = expected.try_emplace(list->items[i]->id, int(i), 0);
    ++at->second.second;
  }
  check();
}

// The newest instance takes the slot even though the older one still lives.
TEST_F(DataComponentTest, SingletonListFormKeepsTheLastConstructed) {
  auto* first = make<TestStore>("StoreA");
  auto* second = make<TestStore>("StoreB");
  EXPECT_EQ(TestStore::i(), second);
  EXPECT_TRUE(TestStore::hasInstance());
  Object::destroy(second->gameObject());
  frames(1);
  EXPECT_FALSE(TestStore::hasInstance());  // the slot is not handed back to the older one
  // Only the older instance is ruled out here; what the call returns with no instance held is left
  // open.
  EXPECT_NE(TestStore::i(), first);
}

}  // namespace
