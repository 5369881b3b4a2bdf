/*
 * Finds an object's members by scanning while they are few, and otherwise through an
 * open-addressing hash table with linear probing. A lookup creates the table; appends and erases
 * maintain it only once it exists. Slots refer to members by position, so whatever shifts
 * positions must also update the table.
 */
#include <functional>

#include "engine/json/JSONNodeData.h"

namespace engine {

namespace {

size_t hashKey(std::string_view key) { return std::hash<std::string_view>{}(key); }

}  // namespace

size_t JSONObject::find(std::string_view key) const {
  if (!_index) {
    if (_members.size() <= linearLimit) {
      for (size_t i = 0; i < _members.size(); ++i)
        if (_members[i].first == key) return i;
      return npos;
    }
    buildIndex();
  }
  const std::vector<uint32_t>& slots = *_index;
  const size_t mask = slots.size() - 1;
  // The table is at most half full, so probing reaches a free slot and ends.
  for (size_t s = hashKey(key) & mask;; s = (s + 1) & mask) {
    uint32_t v = slots[s];
    if (v == 0) return npos;
    if (_members[v - 1].first == key) return v - 1;
  }
}

void JSONObject::append(std::string key, JSONNode value) {
  _members.emplace_back(std::move(key), std::move(value));
  if (_index) indexInsert(_members.size() - 1);
}

void JSONObject::erase(size_t pos) {
  if (_index && _members.size() - 1 <= linearLimit) _index.reset();
  if (_index) {
    std::vector<uint32_t>& slots = *_index;
    const size_t mask = slots.size() - 1;
    size_t i = hashKey(_members[pos].first) & mask;
    while (slots[i] != pos + 1) i = (i + 1) & mask;
    // Backward-shift deletion: pull later entries of the probe run into the hole when their home allows.
    for (size_t j = (i + 1) & mask; slots[j] != 0; j = (j + 1) & mask) {
      size_t home = hashKey(_members[slots[j] - 1].first) & mask;
      // An entry stays if its home lies cyclically after the hole, up to j. With i = 3 and j = 5,
      // home 4 stays but home 2 moves, or the hole would cut off its probe run.
      bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (!stays) {
        slots[i] = slots[j];
        i = j;
      }
    }
    slots[i] = 0;
    // Later members move down one place when the vector erases below.
    for (uint32_t& v : slots)
      if (v > pos + 1) --v;
  }
  _members.erase(_members.begin() + static_cast<std::ptrdiff_t>(pos));
}

void JSONObject::clear() {
  _members.clear();
  _index.reset();
}

void JSONObject::buildIndex() const {
  size_t capacity = 32;
  while (capacity < _members.size() * 2 + 2) capacity *= 2;
  if (!_index) _index = std::make_unique<std::vector<uint32_t>>();
  _index->assign(capacity, 0);
  for (size_t pos = 0; pos < _members.size(); ++pos) indexInsert(pos);
}

void JSONObject::indexInsert(size_t pos) const {
  std::vector<uint32_t>& slots = *_index;
  // Counts the new member already: the 16th needs 34 slots, so 32 grow to 64. The rebuild indexes
  // pos too, hence the return.
  if (_members.size() * 2 + 2 > slots.size()) {
    buildIndex();
    return;
  }
  const size_t mask = slots.size() - 1;
  size_t s = hashKey(_members[pos].first) & mask;
  while (slots[s] != 0) s = (s + 1) & mask;
  slots[s] = static_cast<uint32_t>(pos + 1);
}

}  // namespace engine
