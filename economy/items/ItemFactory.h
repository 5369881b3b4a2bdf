#pragma once
// Turns a catalog record into a prototype of the item class its "Type" names ("Item" when
// missing). The table of classes that can be created is closed: the item classes with a
// creation function.
#include <string_view>
#include <vector>

#include "economy/items/Item.h"

class ItemFactory {
public:
  using CreateFn = ItemPtr (*)(engine::JSONNode record);

  // The prototype of the record's class; null (logged) when the class has no creation function.
  static ItemPtr createPrototype(engine::JSONNode record);
  // The creation function of the class name; null when it has none.
  static CreateFn creatorFor(std::string_view typeName);
  // Names of the classes with a creation function.
  static std::vector<std::string_view> typeNames();
};
