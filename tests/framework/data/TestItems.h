#pragma once
// Item objects and stores for the list tests.
#include <memory>
#include <string>

#include "framework/data/JSONItemList.h"
#include "framework/data/JSONParamizerStatic.h"
#include "framework/data/SingletonListJSONComponent.h"

namespace datatest {

struct TestItem {
  virtual ~TestItem() = default;
  std::string id;
  JSONParamizerStatic data;
  std::string _id() const { return id; }
  const JSONParamizerStatic& _data() const { return data; }
};

struct SpecialItem : TestItem {};

// Builds one item per element of its item array when it reads.
class TestItemList : public JSONItemList<TestItem> {
  TW_CLASS(TestItemList, ListJSONComponent)
public:
  void readFromLocalStorage() override;
};

class TestStore : public SingletonListJSONComponent<TestStore> {
  TW_CLASS(TestStore, ListJSONComponent)
};

}  // namespace datatest
