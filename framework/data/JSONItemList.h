#pragma once
// A list data component that also holds item objects beside its JSON array, filled by the
// derived stores (catalogs, inventories) when they read their document. This class only holds,
// clears and searches them. TItem provides `_id()` (its data's "id": a text, or an optional
// text that is empty when missing) and `_data()` (a JSONParamizerStatic over its record).
// Ids compare as exact, case-sensitive text; searches answer the first item in list order. The
// searches by id go through an index of the ids, kept up to date with the appends and rebuilt
// after any other change of the list, so a catalog or inventory of any size answers in constant
// time; an item's id must not change while it is in the list.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "framework/data/ListJSONComponent.h"

// The item objects of a list: a vector that reads as usual but changes only through its own
// calls, which count every change other than an append, so that an index over it knows when it
// must be rebuilt.
template <class Ptr>
class ItemVector {
public:
  using value_type = Ptr;
  using const_iterator = typename std::vector<Ptr>::const_iterator;
  using iterator = const_iterator;

  size_t size() const { return _v.size(); }
  bool empty() const { return _v.empty(); }
  const Ptr& operator[](size_t i) const { return _v[i]; }
  const Ptr& at(size_t i) const { return _v.at(i); }
  const Ptr& front() const { return _v.front(); }
  const Ptr& back() const { return _v.back(); }
  const_iterator begin() const { return _v.begin(); }
  const_iterator end() const { return _v.end(); }
  operator const std::vector<Ptr>&() const { return _v; }

  void reserve(size_t n) { _v.reserve(n); }
  void push_back(Ptr p) { _v.push_back(std::move(p)); }
  template <class... A>
  void emplace_back(A&&... args) {
    _v.emplace_back(std::forward<A>(args)...);
  }
  const_iterator insert(const_iterator at, Ptr p) {
    ++_rewrites;
    return _v.insert(at, std::move(p));
  }
  const_iterator erase(const_iterator at) {
    ++_rewrites;
    return _v.erase(at);
  }
  const_iterator erase(const_iterator first, const_iterator last) {
    ++_rewrites;
    return _v.erase(first, last);
  }
  void pop_back() {
    ++_rewrites;
    _v.pop_back();
  }
  void clear() {
    ++_rewrites;
    _v.clear();
  }
  // Empties the list, handing its items over.
  std::vector<Ptr> take() {
    ++_rewrites;
    return std::exchange(_v, {});
  }
  ItemVector& operator=(std::vector<Ptr> v) {
    ++_rewrites;
    _v = std::move(v);
    return *this;
  }
  // Changes other than appends so far.
  uint64_t rewrites() const { return _rewrites; }

private:
  std::vector<Ptr> _v;
  uint64_t _rewrites = 0;
};

template <class TItem>
class JSONItemList : public ListJSONComponent {
public:
  using ItemPtr = std::shared_ptr<TItem>;

  // The item objects, in list order.
  ItemVector<ItemPtr> items;

  // The first item with the id, or null.
  ItemPtr getItemWithId(std::string_view id) const {
    const IdEntry* e = entryOf(id);
    return e ? items[e->first] : nullptr;
  }
  // The same as a subclass; an item of another class gives null (logged).
  template <class T>
  std::shared_ptr<T> getItemWithId(std::string_view id) const {
    return as<T>(getItemWithId(id));
  }
  ItemPtr operator[](std::string_view id) const { return getItemWithId(id); }
  bool hasItemWithId(std::string_view id) const { return entryOf(id) != nullptr; }
  int getAmountOfItemsWithId(std::string_view id) const {
    const IdEntry* e = entryOf(id);
    return e ? int(e->count) : 0;
  }
  // Every item with the id, in list order.
  template <class T = TItem>
  std::vector<std::shared_ptr<T>> getItemsWithId(std::string_view id) const {
    std::vector<std::shared_ptr<T>> out;
    const IdEntry* e = entryOf(id);
    if (!e) return out;
    size_t left = e->count;
    for (size_t i = e->first; i < items.size() && left > 0; ++i)
      if (items[i] && hasId(*items[i], id)) {
        --left;
        if (auto t = as<T>(items[i])) out.push_back(std::move(t));
      }
    return out;
  }
  // Index of the first item with the id, or -1.
  int getItemIndex(std::string_view id) const {
    const IdEntry* e = entryOf(id);
    return e ? int(e->first) : -1;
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
  ItemVector<ItemPtr>& _items() { return items; }

  // Empties the item objects (also when readOnly), then clears as a list.
  void clear(bool immediately) override {
    items.clear();
    ListJSONComponent::clear(immediately);
    engine::Log::info(engine::cat("JSONItemList: Cleared: ", name()));
  }

private:
  struct IdEntry {
    size_t first = 0;  // position of the first item with the id
    size_t count = 0;  // items with the id
  };
  struct IndexedId {
    std::string id;
    size_t hash = 0;
    IdEntry entry;
  };

  // The item's id; none when it has none (an optional id that is missing).
  static std::optional<std::string> idOf(const TItem& item) {
    auto itemId = item._id();
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(itemId)>, std::optional<std::string>>)
      return itemId;
    else
      return std::string(itemId);
  }
  static bool hasId(const TItem& item, std::string_view id) {
    auto itemId = item._id();
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(itemId)>, std::optional<std::string>>)
      return itemId && *itemId == id;
    else
      return std::string_view(itemId) == id;
  }
  // The index entry of the id, or null; brings the index up to date first.
  const IdEntry* entryOf(std::string_view id) const {
    if (_indexedRewrites != items.rewrites() || _indexed > items.size()) {
      _ids.clear();
      size_t slots = 16;
      while (slots * 3 < items.size() * 4) slots *= 2;
      _slots.assign(slots, 0);
      _indexed = 0;
      _indexedRewrites = items.rewrites();
    }
    for (; _indexed < items.size(); ++_indexed) {
      const ItemPtr& item = items[_indexed];
      if (!item) continue;
      std::optional<std::string> itemId = idOf(*item);
      if (!itemId) continue;
      const size_t hash = std::hash<std::string_view>{}(*itemId);
      if (IdEntry* known = findIndexed(*itemId, hash)) {
        ++known->count;
        continue;
      }
      if ((_ids.size() + 1) * 4 > _slots.size() * 3) growSlots();
      _ids.push_back({std::move(*itemId), hash, IdEntry{_indexed, 1}});
      placeSlot(_ids.size() - 1, hash);
    }
    return findIndexed(id, std::hash<std::string_view>{}(id));
  }
  // Open addressing over _ids: a slot holds the id's position + 1 in its low half and the top of
  // its hash in the high half, so a probe reads a text only when the hashes agree. The slots and
  // ids are two flat arrays, so a look-up in a list of thousands touches two places.
  static uint64_t slotOf(size_t position, size_t hash) { return (uint64_t(hash) & ~0xffffffffull) | (position + 1); }
  IdEntry* findIndexed(std::string_view id, size_t hash) const {
    if (_slots.empty()) return nullptr;
    const size_t mask = _slots.size() - 1;
    const uint64_t top = uint64_t(hash) & ~0xffffffffull;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      const uint64_t slot = _slots[at];
      if (slot == 0) return nullptr;
      if ((slot & ~0xffffffffull) != top) continue;
      IndexedId& known = _ids[(slot & 0xffffffffull) - 1];
      if (known.id == id) return &known.entry;
    }
  }
  void placeSlot(size_t position, size_t hash) const {
    const size_t mask = _slots.size() - 1;
    size_t at = hash & mask;
    while (_slots[at] != 0) at = (at + 1) & mask;
    _slots[at] = slotOf(position, hash);
  }
  void growSlots() const {
    _slots.assign(std::max<size_t>(16, _slots.size() * 2), 0);
    for (size_t i = 0; i < _ids.size(); ++i) placeSlot(i, _ids[i].hash);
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

  // The id index over items[0, _indexed), made at _indexedRewrites: each id once, in order of
  // its first item, and the slots that find it.
  mutable std::vector<IndexedId> _ids;
  mutable std::vector<uint64_t> _slots;
  mutable size_t _indexed = 0;
  mutable uint64_t _indexedRewrites = UINT64_MAX;
};
