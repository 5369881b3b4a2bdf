/*
 * Implements JSON values as handles onto shared, mutable tree nodes. A node sits in at most one
 * container, recorded by a raw parent pointer: storing goes through adopt, which sets the pointer
 * or stores a copy, and taking out goes through release, which clears it. Reads on the wrong kind
 * or on an empty handle quietly give a zero, an empty value or an empty handle, while most refused
 * changes log a warning. Container teardown uses a work list so that deep trees do not exhaust the
 * stack.
 */
#include "engine/json/JSON.h"

#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/json/JSONNodeData.h"

namespace engine {

namespace {

// Returned by reference when a read meets the wrong kind, so they must outlive the calls.
const JSONMembers emptyMembers;
const JSONElements emptyElements;
const std::string emptyString;

JSONNodeData* dataOf(const JSONNode& node) { return JSONNodeAccess::data(node); }

template <class... A>
JSONNode makeNode(A&&... args) {
  return JSONNodeAccess::wrap(std::make_shared<JSONNodeData>(std::forward<A>(args)...));
}

// Null both for an empty handle and for a node of another kind, which lets callers cover the two
// cases with one test.
JSONObject* objectOf(const std::shared_ptr<JSONNodeData>& node) {
  return node ? std::get_if<JSONObject>(&node->value) : nullptr;
}

JSONElements* elementsOf(const std::shared_ptr<JSONNodeData>& node) {
  return node ? std::get_if<JSONElements>(&node->value) : nullptr;
}

// Storing value into container would make a cycle: value is the container or one of its ancestors.
bool wouldCycle(const JSONNodeData* value, const JSONNodeData* container) {
  if (value == container) return true;
  // Saves the walk up the parents for scalars and empty containers, the usual case when a tree is
  // built from the top down.
  if (!value->isContainer() || value->size() == 0) return false;  // an ancestor has children
  for (const JSONNodeData* p = container->parent; p; p = p->parent)
    if (p == value) return true;
  return false;
}

// The node to store in container: the value itself when it is free, else a deep copy.
JSONNode adopt(JSONNodeData* container, JSONNode value) {
  JSONNodeData* d = dataOf(value);
  if (!d) {
    // An empty handle becomes a real null node, so stored children have data that copyData can
    // dereference without a check.
    value = JSONNode::null();
  } else if (d->parent || wouldCycle(d, container)) {
    value = value.deepCopy();
  }
  dataOf(value)->parent = container;
  return value;
}

// Makes the node free again: a handle kept elsewhere can then be stored in another container
// without a copy.
void release(JSONNode& node) {
  if (JSONNodeData* d = dataOf(node)) d->parent = nullptr;
}

// Shortest decimal of the float read back as a double, so the printed form matches what the float shows.
double widenFloat(float value) {
  if (!std::isfinite(value)) return value;
  char buf[32];
  auto written = std::to_chars(buf, buf + sizeof buf, value);
  double wide = value;
  auto read = std::from_chars(buf, written.ptr, wide);
  // Falls back to the plain cast when the text did not read back or the result no longer names the
  // same float.
  if (read.ec != std::errc() || static_cast<float>(wide) != value) return value;
  return wide;
}

// Drops the fraction (2.9 gives 2, -2.9 gives -2) and clamps, because casting a double out of
// range is undefined. The bounds differ: 2^63 is one more than INT64_MAX and must clamp, while
// -2^63 is exactly INT64_MIN and can be cast.
int64_t truncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 0x1p63) return INT64_MAX;
  if (value < -0x1p63) return INT64_MIN;
  return static_cast<int64_t>(value);
}

// Copies the subtree by recursion. Each copied child points to its new container, while the top
// copy has no parent, so adopt can attach it.
std::shared_ptr<JSONNodeData> copyData(const JSONNodeData& source) {
  switch (source.kind()) {
    case JSONKind::Null: return std::make_shared<JSONNodeData>();
    case JSONKind::Boolean: return std::make_shared<JSONNodeData>(std::in_place_type<bool>, std::get<bool>(source.value));
    case JSONKind::Integer:
      return std::make_shared<JSONNodeData>(std::in_place_type<int64_t>, std::get<int64_t>(source.value));
    case JSONKind::Float:
      return std::make_shared<JSONNodeData>(std::in_place_type<double>, std::get<double>(source.value));
    case JSONKind::String:
      return std::make_shared<JSONNodeData>(std::in_place_type<std::string>, std::get<std::string>(source.value));
    case JSONKind::Array: {
      auto copy = std::make_shared<JSONNodeData>(std::in_place_type<JSONElements>);
      auto& to = std::get<JSONElements>(copy->value);
      const auto& from = std::get<JSONElements>(source.value);
      to.reserve(from.size());
      for (const JSONNode& element : from) {
        auto child = copyData(*dataOf(element));
        child->parent = copy.get();
        to.push_back(JSONNodeAccess::wrap(std::move(child)));
      }
      return copy;
    }
    case JSONKind::Object: {
      auto copy = std::make_shared<JSONNodeData>(std::in_place_type<JSONObject>);
      auto& to = std::get<JSONObject>(copy->value);
      to.members().reserve(std::get<JSONObject>(source.value).members().size());
      for (const auto& [key, value] : std::get<JSONObject>(source.value).members()) {
        auto child = copyData(*dataOf(value));
        child->parent = copy.get();
        to.append(key, JSONNodeAccess::wrap(std::move(child)));
      }
      return copy;
    }
  }
  return std::make_shared<JSONNodeData>();
}

// Kinds must match, so integer 1 and float 1.0 differ, and so do an empty handle and a null node.
// The identity test comes first, which makes a NaN node equal to itself though not to another NaN
// node.
bool equalData(const JSONNodeData* a, const JSONNodeData* b) {
  if (a == b) return true;
  if (!a || !b || a->kind() != b->kind()) return false;
  switch (a->kind()) {
    case JSONKind::Null: return true;
    case JSONKind::Boolean: return std::get<bool>(a->value) == std::get<bool>(b->value);
    case JSONKind::Integer: return std::get<int64_t>(a->value) == std::get<int64_t>(b->value);
    case JSONKind::Float: return std::get<double>(a->value) == std::get<double>(b->value);
    case JSONKind::String: return std::get<std::string>(a->value) == std::get<std::string>(b->value);
    case JSONKind::Array: {
      const auto& x = std::get<JSONElements>(a->value);
      const auto& y = std::get<JSONElements>(b->value);
      if (x.size() != y.size()) return false;
      for (size_t i = 0; i < x.size(); ++i)
        if (!equalData(dataOf(x[i]), dataOf(y[i]))) return false;
      return true;
    }
    case JSONKind::Object: {
      const auto& x = std::get<JSONObject>(a->value);
      const auto& y = std::get<JSONObject>(b->value);
      if (x.members().size() != y.members().size()) return false;
      for (const auto& [key, value] : x.members()) {
        // Members are looked up by key, so their order does not matter; the equal counts checked
        // above rule out extra members on the other side.
        size_t pos = y.find(key);
        if (pos == JSONObject::npos || !equalData(dataOf(value), dataOf(y.members()[pos].second))) return false;
      }
      return true;
    }
  }
  return false;
}

}  // namespace

const char* jsonKindName(JSONKind kind) {
  switch (kind) {
    case JSONKind::Null: return "null";
    case JSONKind::Boolean: return "boolean";
    case JSONKind::Integer: return "integer";
    case JSONKind::Float: return "float";
    case JSONKind::String: return "string";
    case JSONKind::Array: return "array";
    case JSONKind::Object: return "object";
  }
  return "unknown";
}

// --- node data ---

size_t JSONNodeData::size() const {
  if (auto* o = std::get_if<JSONObject>(&value)) return o->members().size();
  if (auto* a = std::get_if<JSONElements>(&value)) return a->size();
  return 0;
}

// Takes the tree apart in a loop. Left to the member destructors, an array nested 100000 deep
// would need as many nested destructor calls. Here each node hands its children to `pending`
// before it dies, so its own destructor finds size 0 and returns at once.
JSONNodeData::~JSONNodeData() {
  if (size() == 0) return;
  std::vector<std::shared_ptr<JSONNodeData>> pending;
  releaseChildren(pending);
  while (!pending.empty()) {
    std::shared_ptr<JSONNodeData> node = std::move(pending.back());
    pending.pop_back();
    // Only a sole owner may empty the node; while another handle holds it, its contents are still
    // in use.
    if (node.use_count() == 1) node->releaseChildren(pending);
  }
}

// Empties this container, sorting its children three ways: those held elsewhere are detached,
// those with children of their own move to `pending`, and the rest die in the clear.
void JSONNodeData::releaseChildren(std::vector<std::shared_ptr<JSONNodeData>>& pending) {
  auto take = [&pending](JSONNode& child) {
    std::shared_ptr<JSONNodeData>& handle = JSONNodeAccess::handle(child);
    if (!handle) return;
    // The parent is a raw pointer and would dangle in a child that lives on.
    if (handle.use_count() > 1) {
      handle->parent = nullptr;  // someone else keeps it: it outlives this container
    } else if (handle->size() > 0) {
      // Moving leaves an empty handle behind, so the clear below does not destroy this subtree
      // recursively.
      pending.push_back(std::move(handle));
    }
  };
  if (auto* o = std::get_if<JSONObject>(&value)) {
    for (auto& member : o->members()) take(member.second);
    o->clear();
  } else if (auto* a = std::get_if<JSONElements>(&value)) {
    for (JSONNode& element : *a) take(element);
    a->clear();
  }
}

// --- construction and reads ---

JSONNode JSONNode::object() { return makeNode(std::in_place_type<JSONObject>); }
JSONNode JSONNode::array() { return makeNode(std::in_place_type<JSONElements>); }
JSONNode JSONNode::null() { return makeNode(); }
// Makes a real null node, unlike the default constructor's empty handle: setValue works on the one
// and is refused on the other.
JSONNode::JSONNode(std::nullptr_t) : JSONNode(null()) {}
JSONNode::JSONNode(bool value) : JSONNode(makeNode(std::in_place_type<bool>, value)) {}
JSONNode::JSONNode(int value) : JSONNode(static_cast<int64_t>(value)) {}
JSONNode::JSONNode(int64_t value) : JSONNode(makeNode(std::in_place_type<int64_t>, value)) {}
JSONNode::JSONNode(double value) : JSONNode(makeNode(std::in_place_type<double>, value)) {}
// Widened through the decimal form, so 0.1f is stored as 0.1.
JSONNode::JSONNode(float value) : JSONNode(widenFloat(value)) {}
// A null pointer gives a string node, not a null one; a string_view must not be built from a null
// pointer.
JSONNode::JSONNode(const char* value) : JSONNode(std::string_view(value ? value : "")) {}
JSONNode::JSONNode(std::string_view value) : JSONNode(makeNode(std::in_place_type<std::string>, value)) {}
JSONNode::JSONNode(std::string value) : JSONNode(makeNode(std::in_place_type<std::string>, std::move(value))) {}

// An empty handle also reports Null, so the kind alone does not tell it from a null node.
JSONKind JSONNode::kind() const { return _node ? _node->kind() : JSONKind::Null; }

// No conversion: an integer 1 reads as false.
bool JSONNode::boolValue() const {
  auto* v = _node ? std::get_if<bool>(&_node->value) : nullptr;
  return v && *v;
}

// Numbers convert between integer and float, floats by truncation with clamping; strings are not
// parsed and read as 0.
int64_t JSONNode::intValue() const {
  if (!_node) return 0;
  if (auto* i = std::get_if<int64_t>(&_node->value)) return *i;
  if (auto* d = std::get_if<double>(&_node->value)) return truncateToInt(*d);
  return 0;
}

double JSONNode::floatValue() const {
  if (!_node) return 0.0;
  if (auto* d = std::get_if<double>(&_node->value)) return *d;
  // A double holds integers exactly only up to 2^53; larger ones may be rounded.
  if (auto* i = std::get_if<int64_t>(&_node->value)) return static_cast<double>(*i);
  return 0.0;
}

// The reference points into the node, so it is good only until the node's value changes or the
// node is destroyed.
const std::string& JSONNode::stringValue() const {
  auto* s = _node ? std::get_if<std::string>(&_node->value) : nullptr;
  return s ? *s : emptyString;
}

// --- in-place scalar changes ---

namespace {

// Containers are refused because overwriting one would drop its children without clearing their
// parent pointers, and a child held elsewhere would keep a dangling one.
bool canSetValue(const std::shared_ptr<JSONNodeData>& node) {
  if (!node) {
    Log::warning("JSONNode: setValue on an empty handle");
    return false;
  }
  if (node->isContainer()) {
    Log::warning(cat("JSONNode: setValue on an ", jsonKindName(node->kind()), "; only scalars change in place"));
    return false;
  }
  return true;
}

}  // namespace

// Writes into the shared node, so every handle to it sees the change and its place in a container
// stays. The kind may change: an integer node can become a boolean.
void JSONNode::setValue(bool value) {
  if (canSetValue(_node)) _node->value = value;
}
void JSONNode::setValue(int64_t value) {
  if (canSetValue(_node)) _node->value = value;
}
void JSONNode::setValue(double value) {
  if (canSetValue(_node)) _node->value = value;
}
void JSONNode::setValue(float value) { setValue(widenFloat(value)); }
void JSONNode::setValue(std::string_view value) {
  if (canSetValue(_node)) _node->value.emplace<std::string>(value);
}

size_t JSONNode::size() const { return _node ? _node->size() : 0; }

// --- objects ---

namespace {

// Used by the operations that change an object: a wrong kind is logged with the operation and key,
// whereas plain reads use objectOf and stay quiet.
JSONObject* objectForChange(const std::shared_ptr<JSONNodeData>& node, const char* operation, std::string_view key) {
  JSONObject* o = objectOf(node);
  if (!o)
    Log::warning(cat("JSONNode: ", operation, "(\"", key, "\") on a non-object (",
                     node ? jsonKindName(node->kind()) : "empty handle", ")"));
  return o;
}

JSONElements* elementsForChange(const std::shared_ptr<JSONNodeData>& node, const char* operation) {
  JSONElements* a = elementsOf(node);
  if (!a)
    Log::warning(cat("JSONNode: ", operation, " on a non-array (", node ? jsonKindName(node->kind()) : "empty handle",
                     ")"));
  return a;
}

}  // namespace

// True for a key whose value is null as well, a case that the kind of get's result does not tell
// from a missing key.
bool JSONNode::has(std::string_view key) const {
  JSONObject* o = objectOf(_node);
  return o && o->find(key) != JSONObject::npos;
}

JSONNode JSONNode::get(std::string_view key) const {
  JSONObject* o = objectOf(_node);
  if (!o) return {};
  size_t pos = o->find(key);
  return pos == JSONObject::npos ? JSONNode() : o->members()[pos].second;
}

// Replaces the value in its present slot or appends a new member. The result is the node actually
// stored, which may be a copy of `value`; later changes meant for the tree must go through it.
JSONNode JSONNode::set(std::string_view key, JSONNode value) {
  JSONObject* o = objectForChange(_node, "set", key);
  if (!o) return {};
  size_t pos = o->find(key);
  if (pos == JSONObject::npos) {
    JSONNode stored = adopt(_node.get(), std::move(value));
    o->append(std::string(key), stored);
    return stored;
  }
  JSONNode& slot = o->members()[pos].second;
  // A node already in this slot has a parent, so adopt would swap it for a copy and cut existing
  // handles off from the tree.
  if (slot.sameNode(value)) return slot;
  JSONNode stored = adopt(_node.get(), std::move(value));
  // The old value may live on in other handles, so its parent is cleared before the slot lets go
  // of it.
  release(slot);
  slot = stored;
  return stored;
}

bool JSONNode::remove(std::string_view key) {
  JSONObject* o = objectForChange(_node, "remove", key);
  if (!o) return false;
  size_t pos = o->find(key);
  // A missing key is an ordinary result and is not logged; only a non-object is.
  if (pos == JSONObject::npos) return false;
  release(o->members()[pos].second);
  o->erase(pos);
  return true;
}

// Detaches the children before dropping them, since some may be held elsewhere. On a scalar or an
// empty handle it does nothing and logs nothing.
void JSONNode::clear() {
  if (JSONObject* o = objectOf(_node)) {
    for (auto& member : o->members()) release(member.second);
    o->clear();
  } else if (JSONElements* a = elementsOf(_node)) {
    for (JSONNode& element : *a) release(element);
    a->clear();
  }
}

const std::vector<std::pair<std::string, JSONNode>>& JSONNode::members() const {
  JSONObject* o = objectOf(_node);
  return o ? o->members() : emptyMembers;
}

// --- arrays ---

JSONNode JSONNode::at(size_t i) const {
  JSONElements* a = elementsOf(_node);
  return a && i < a->size() ? (*a)[i] : JSONNode();
}

// Returns the stored element, which is a copy when `value` already belonged to a container or
// would have closed a cycle.
JSONNode JSONNode::add(JSONNode value) {
  JSONElements* a = elementsForChange(_node, "add");
  if (!a) return {};
  a->push_back(adopt(_node.get(), std::move(value)));
  return a->back();
}

JSONNode JSONNode::insert(size_t i, JSONNode value) {
  JSONElements* a = elementsForChange(_node, "insert");
  if (!a) return {};
  // An index equal to the size is valid and appends: an array of 3 takes 0 to 3 here but only 0 to
  // 2 in setAt.
  if (i > a->size()) {
    Log::warning(cat("JSONNode: insert at ", i, " past the end of an array of ", a->size()));
    return {};
  }
  JSONNode stored = adopt(_node.get(), std::move(value));
  a->insert(a->begin() + static_cast<std::ptrdiff_t>(i), stored);
  return stored;
}

JSONNode JSONNode::setAt(size_t i, JSONNode value) {
  JSONElements* a = elementsForChange(_node, "setAt");
  if (!a) return {};
  if (i >= a->size()) {
    Log::warning(cat("JSONNode: setAt ", i, " out of range of an array of ", a->size()));
    return {};
  }
  JSONNode& slot = (*a)[i];
  // As in set, storing a node over itself must not turn it into a copy.
  if (slot.sameNode(value)) return slot;
  JSONNode stored = adopt(_node.get(), std::move(value));
  release(slot);
  slot = stored;
  return stored;
}

bool JSONNode::removeAt(size_t i) {
  JSONElements* a = elementsForChange(_node, "removeAt");
  // An index out of range just returns false, without the warning that insert and setAt give.
  if (!a || i >= a->size()) return false;
  release((*a)[i]);
  a->erase(a->begin() + static_cast<std::ptrdiff_t>(i));
  return true;
}

const std::vector<JSONNode>& JSONNode::elements() const {
  JSONElements* a = elementsOf(_node);
  return a ? *a : emptyElements;
}

// --- identity and copies ---

bool JSONNode::deepEquals(const JSONNode& other) const { return equalData(_node.get(), other._node.get()); }

// The copy has no parent, so it can be stored without being copied again; an empty handle stays
// empty and does not become a null node.
JSONNode JSONNode::deepCopy() const { return _node ? JSONNode(copyData(*_node)) : JSONNode(); }

// False for the root of a tree, even one with children: it asks whether this node is held by a
// container, not whether it is one.
bool JSONNode::inContainer() const { return _node && _node->parent; }

}  // namespace engine
