#pragma once
// JSON documents made of shared, stable nodes. A handle to a sub-object or array stays valid,
// and keeps seeing writes, while keys and items are added or removed elsewhere in the document.
// A document is not thread-safe: one thread at a time may touch it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

enum class JSONKind : uint8_t { Null, Boolean, Integer, Float, String, Array, Object };

// Lower-case name of a kind, for messages ("integer", "object", ...).
const char* jsonKindName(JSONKind kind);

struct JSONNodeData;

// A handle to a shared node; copying the handle shares the node.
class JSONNode {
public:
  // Empty handle: no node (what get() gives for a missing key).
  JSONNode() = default;
  static JSONNode object();
  static JSONNode array();
  static JSONNode null();
  JSONNode(std::nullptr_t);
  JSONNode(bool value);
  JSONNode(int value);
  JSONNode(int64_t value);
  // Other integer types; unsigned values past int64 become Float.
  template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                          !std::is_same_v<T, char>, int> = 0>
  JSONNode(T value) : JSONNode(fromInteger(value)) {}
  JSONNode(double value);
  // Float holding the float's shortest decimal, so 0.1f prints as 0.1.
  JSONNode(float value);
  JSONNode(const char* value);
  JSONNode(std::string_view value);
  JSONNode(std::string value);

  explicit operator bool() const { return _node != nullptr; }
  // Null for an empty handle.
  JSONKind kind() const;
  bool isNull() const { return kind() == JSONKind::Null; }
  bool isBool() const { return kind() == JSONKind::Boolean; }
  bool isInteger() const { return kind() == JSONKind::Integer; }
  bool isFloat() const { return kind() == JSONKind::Float; }
  bool isNumber() const { return isInteger() || isFloat(); }
  bool isString() const { return kind() == JSONKind::String; }
  bool isArray() const { return kind() == JSONKind::Array; }
  bool isObject() const { return kind() == JSONKind::Object; }

  // Raw reads; a wrong kind gives the zero value or an empty string.
  bool boolValue() const;
  int64_t intValue() const;    // a Float truncates
  double floatValue() const;   // an Integer converts
  const std::string& stringValue() const;

  // Changes a scalar node's value and kind in place; every handle of the node sees it.
  void setValue(bool value);
  void setValue(int value) { setValue(static_cast<int64_t>(value)); }
  void setValue(int64_t value);
  void setValue(double value);
  void setValue(float value);
  void setValue(const char* value) { setValue(std::string_view(value ? value : "")); }
  void setValue(std::string_view value);
  template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                          !std::is_same_v<T, char>, int> = 0>
  void setValue(T value) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(int64_t)) {
      if (value > static_cast<uint64_t>(INT64_MAX)) return setValue(static_cast<double>(value));
    }
    setValue(static_cast<int64_t>(value));
  }

  // Members of an object, elements of an array, else 0.
  size_t size() const;

  // Object access. A stored node that already sits in a container is deep-copied first.
  bool has(std::string_view key) const;
  JSONNode get(std::string_view key) const;
  JSONNode set(std::string_view key, JSONNode value);
  bool remove(std::string_view key);
  void clear();
  const std::vector<std::pair<std::string, JSONNode>>& members() const;

  // Array access.
  JSONNode at(size_t i) const;
  JSONNode add(JSONNode value);
  JSONNode insert(size_t i, JSONNode value);  // i == size() appends
  JSONNode setAt(size_t i, JSONNode value);
  bool removeAt(size_t i);
  const std::vector<JSONNode>& elements() const;

  bool sameNode(const JSONNode& other) const { return _node == other._node; }
  // Same kinds and values; object members compare by key, regardless of order.
  bool deepEquals(const JSONNode& other) const;
  JSONNode deepCopy() const;
  // Whether an object or array holds this node.
  bool inContainer() const;

  // Parses any JSON value; on failure gives nullopt and, when asked, the error with its position.
  static std::optional<JSONNode> parse(std::string_view text, std::string* error = nullptr);
  // 0: compact on one line; n > 0: n spaces per level, one member or element per line.
  std::string toJSON(int indent = 0) const;
  // Appends the text as toJSON writes a String node, quotes and escapes included.
  static void appendQuoted(std::string& out, std::string_view text);

private:
  friend struct JSONNodeAccess;
  explicit JSONNode(std::shared_ptr<JSONNodeData> node) : _node(std::move(node)) {}
  template <class T>
  static JSONNode fromInteger(T value) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(int64_t)) {
      if (value > static_cast<uint64_t>(INT64_MAX)) return JSONNode(static_cast<double>(value));
    }
    return JSONNode(static_cast<int64_t>(value));
  }

  std::shared_ptr<JSONNodeData> _node;
};

// Merges the source object into the target object (never sharing source nodes): missing keys are
// appended as copies, objects merge recursively, arrays merge by index, anything else is replaced.
// Non-object arguments: nothing happens.
void mergeJSON(JSONNode target, const JSONNode& source);

}  // namespace engine
