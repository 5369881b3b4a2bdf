#pragma once
// The preference bundle of the commodities, placed as their parent: each commodity stores its
// amounts here (through its prefsId), and the bundle lists its direct children's commodities.
#include <string_view>
#include <vector>

#include "economy/Commodity.h"
#include "framework/data/SingletonPrefsBundle.h"

class Commodities : public SingletonPrefsBundle<Commodities> {
  TW_CLASS(Commodities, PrefsBundle)
public:

  // The commodities of the direct children, in child order; filled at creation.
  std::vector<engine::Ref<Commodity>> types;

  void awake() override;

  // The first commodity whose object is named id, or null.
  Commodity* operator[](std::string_view id) const;
  // The entry at the position, or null outside the list.
  Commodity* operator[](int index) const;
  int typeAmount() const { return int(types.size()); }
  // Fills types from the direct children again.
  void collectTypes();
};
