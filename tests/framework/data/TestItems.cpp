/*
 * Registers the list classes and rebuilds the typed items from the JSON array after each read by
 * the base class.
 */
#include "TestItems.h"

#include "engine/reflect/Registry.h"

namespace datatest {

TW_REGISTER(TestItemList) {}
TW_REGISTER(TestStore) {}

void TestItemList::readFromLocalStorage() {
  JSONItemList<TestItem>::readFromLocalStorage();
  // A repeated read replaces the earlier items instead of appending to them.
  items.clear();
  for (const engine::JSONNode& e : jsonItems.elements()) {
    JSONParamizerStatic data(e);
    std::shared_ptr<TestItem> item =
        data.getBool("special", false) ? std::make_shared<SpecialItem>() : std::make_shared<TestItem>();
    item->id = data.getString("id", "");
    item->data = data;
    items.push_back(item);
  }
}

}  // namespace datatest
