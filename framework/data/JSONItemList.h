#pragma once
// A list data component that also holds item objects beside its JSON array, filled by the
// derived stores (catalogs, inventories) when they read their document. This class only holds,
// clears and searches them. TItem provides `_id()` (its data's "id": a text, or an optional
// text that is empty when missing) and `_data()` (a JSONParamizerStatic over its record).
// Ids compare as exact, case-sensitive text; searches run from the first item.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "framework/data/ListJSONComponent.h"

template <class TItem>
class JSONItemList : public ListJSONComponent {
public:
  using ItemPtr = std::shared_ptr<TItem>;

  // The item objects, in list order.
  std::vector<ItemPtr> items;

  // The first item with the id, or null.
  ItemPtr getItemWithId(std::string_view id) const {
    for (const ItemPtr& item : items)
      if (item && hasId(*item, id)) return item;
    return nullptr;
  }
  // The same as a subclass; an item of another class gives null (logged).
  template <class T>
  std::shared_ptr<T> getItemWithId(std::string_view id) const {
    return as<T>(getItemWithId(id));
  }
  ItemPtr operator[](std::string_view id) const { return getItemWithId(id); }
  bool hasItemWithId(std::string_view id) const { return getItemWithId(id) != nullptr; }
  int getAmountOfItemsWithId(std::string_view id) const {
    int n = 0;
    for (const ItemPtr& item : items)
      if (item && hasId(*item, id)) ++n;
    return n;
  }
  // Every item with the id, in list order.
  template <class T = TItem>
  std::vector<std::shared_ptr<T>> getItemsWithId(std::string_view id) const {
    std::vector<std::shared_ptr<T>> out;
    for (const ItemPtr& item : items)
      if (item && hasId(*item, id))
        if (auto t = as<T>(item)) out.push_back(std::move(t));
    return out;
  }
  // Index of the first item with the id, or -1.
  int getItemIndex(std::string_view id) const {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] && hasId(*items[i], id)) return int(i);
    return -1;
  }
  // The item at the index; null (logged) outside 0 to Length() - 1 or of another class.
  template <class T = TItem>
  std::shared_ptr<T> getItemAt(int index) const {
    if (index < 0 || size_t(index) >= items.size()) {
      engine::Log::error(engine::cat("JSONItemList: ", name(), " has no item at ", index));
      return nullptr;
    }
    return as<T>(items[size_t(index)]);
  }
  // The first item whose data text under the key (empty when missing) equals the value.
  template <class T = TItem>
  std::shared_ptr<T> getItemWithStringField(std::string_view key, std::string_view value) const {
    for (const ItemPtr& item : items)
      if (item && item->_data().getString(key, "") == value) return as<T>(item);
    return nullptr;
  }
  // Items held (not elements of the JSON array).
  size_t Length() const { return items.size(); }
  std::vector<ItemPtr>& _items() { return items; }

  // Empties the item objects (also when readOnly), then clears as a list.
  void clear(bool immediately) override {
    items.clear();
    ListJSONComponent::clear(immediately);
    engine::Log::info(engine::cat("JSONItemList: Cleared: ", name()));
  }

private:
  static bool hasId(const TItem& item, std::string_view id) {
    auto itemId = item._id();
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(itemId)>, std::optional<std::string>>)
      return itemId && *itemId == id;
    else
      return std::string_view(itemId) == id;
  }
  // A checked cast: an item of another class answers null instead of failing.
  template <class T>
  std::shared_ptr<T> as(const ItemPtr& item) const {
    if (!item) return nullptr;
    if constexpr (std::is_same_v<T, TItem>) {
      return item;
    } else {
      auto t = std::dynamic_pointer_cast<T>(item);
      if (!t) {
        std::string wanted;
        if constexpr (requires { T::staticType(); }) wanted = T::staticType().name();
        else wanted = typeid(T).name();
        engine::Log::error(engine::cat("JSONItemList: ", name(), ": the item is not a ", wanted));
      }
      return t;
    }
  }
};
