/*
 * Overlays one object tree onto another in place, pairing members by key and elements by index.
 * Two mutually recursive helpers descend where both sides hold the same container kind and
 * otherwise store a deep copy. They read the source while writing the target, so the entry point
 * first handles trees that overlap.
 */
#include "engine/json/JSON.h"
#include "engine/json/JSONNodeData.h"

namespace engine {

namespace {

void mergeArrays(JSONNode& target, const JSONNode& source);

// Both objects.
void mergeObjects(JSONNode& target, const JSONNode& source) {
  for (const auto& [key, from] : source.members()) {
    JSONNode to = target.get(key);
    // The handle shares the target's node, so merging into it needs no set afterwards. A null
    // source member overwrites the value; it does not remove the key.
    if (to && to.isObject() && from.isObject()) {
      mergeObjects(to, from);
    } else if (to && to.isArray() && from.isArray()) {
      mergeArrays(to, from);
    } else {
      target.set(key, from.deepCopy());
    }
  }
}

// Both arrays: element by element by index, extra source elements appended.
void mergeArrays(JSONNode& target, const JSONNode& source) {
  const size_t count = source.size();
  for (size_t i = 0; i < count; ++i) {
    const JSONNode& from = source.elements()[i];
    // Target [1, 2] with source [7, 8, 9]: indexes 0 and 1 are replaced, 2 is appended.
    if (i >= target.size()) {
      target.add(from.deepCopy());
      continue;
    }
    JSONNode to = target.at(i);
    if (to.isObject() && from.isObject()) {
      mergeObjects(to, from);
    } else if (to.isArray() && from.isArray()) {
      mergeArrays(to, from);
    } else {
      target.setAt(i, from.deepCopy());
    }
  }
}

bool isAncestorOrSelf(const JSONNodeData* ancestor, const JSONNodeData* node) {
  for (; node; node = node->parent)
    if (node == ancestor) return true;
  return false;
}

}  // namespace

void mergeJSON(JSONNode target, const JSONNode& source) {
  if (!target.isObject() || !source.isObject()) return;
  const JSONNodeData* t = JSONNodeAccess::data(target);
  const JSONNodeData* s = JSONNodeAccess::data(source);
  // When one lies inside the other, merging would change the source while it is read.
  if (isAncestorOrSelf(t, s) || isAncestorOrSelf(s, t)) {
    mergeObjects(target, source.deepCopy());
    return;
  }
  mergeObjects(target, source);
}

}  // namespace engine
