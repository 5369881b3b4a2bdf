#pragma once
// Internal layout of a JSON node, shared by the files of engine/json only.
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/json/JSON.h"

namespace engine {

using JSONMembers = std::vector<std::pair<std::string, JSONNode>>;
using JSONElements = std::vector<JSONNode>;

// An object's members in insertion order. Past a few members a hash index of positions is built
// on the first lookup and kept up to date from then on, so lookups stay O(1) in big objects.
class JSONObject {
public:
  static constexpr size_t npos = static_cast<size_t>(-1);
  // Up to this many members a linear scan beats hashing.
  static constexpr size_t linearLimit = 8;

  JSONObject() = default;
  JSONObject(JSONObject&&) noexcept = default;
  JSONObject& operator=(JSONObject&&) noexcept = default;

  const JSONMembers& members() const { return _members; }
  // Values may be replaced through this; keys must not change.
  JSONMembers& members() { return _members; }
  size_t find(std::string_view key) const;
  void append(std::string key, JSONNode value);
  void erase(size_t pos);
  void clear();

private:
  void buildIndex() const;
  void indexInsert(size_t pos) const;

  JSONMembers _members;
  // Slots hold member position + 1 (0: free); the size is a power of two, at most half full.
  mutable std::unique_ptr<std::vector<uint32_t>> _index;
};

struct JSONNodeData {
  // Alternatives in JSONKind order, so index() is the kind.
  using Value = std::variant<std::monostate, bool, int64_t, double, std::string, JSONElements, JSONObject>;

  JSONNodeData() = default;
  template <class T, class... A>
  explicit JSONNodeData(std::in_place_type_t<T> type, A&&... args) : value(type, std::forward<A>(args)...) {}
  JSONNodeData(const JSONNodeData&) = delete;
  JSONNodeData& operator=(const JSONNodeData&) = delete;
  ~JSONNodeData();

  JSONKind kind() const { return static_cast<JSONKind>(value.index()); }
  bool isContainer() const { return kind() == JSONKind::Array || kind() == JSONKind::Object; }
  size_t size() const;

  Value value;
  // The container holding this node, if any; cleared on removal and when the container dies.
  JSONNodeData* parent = nullptr;

private:
  // Releases the children; those only this node holds go to pending, so deep trees die without recursion.
  void releaseChildren(std::vector<std::shared_ptr<JSONNodeData>>& pending);
};

// Lets the files of engine/json reach a handle's node.
struct JSONNodeAccess {
  static JSONNodeData* data(const JSONNode& node) { return node._node.get(); }
  static JSONNode wrap(std::shared_ptr<JSONNodeData> data) { return JSONNode(std::move(data)); }
  static std::shared_ptr<JSONNodeData>& handle(JSONNode& node) { return node._node; }
};

}  // namespace engine
