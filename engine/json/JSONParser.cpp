// Parsing: nlohmann's SAX lexer feeds events that build our nodes directly, with no DOM in between.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/json/JSON.h"
#include "engine/json/JSONNodeData.h"

namespace engine {

namespace {

// Deeper documents are refused: printing, copying and comparing recurse per level.
constexpr size_t maxDepth = 512;

class JSONBuilder {
public:
  using Json = nlohmann::json;

  bool null() { return put(std::make_shared<JSONNodeData>()); }
  bool boolean(bool value) { return put(std::make_shared<JSONNodeData>(std::in_place_type<bool>, value)); }
  bool number_integer(Json::number_integer_t value) {
    return put(std::make_shared<JSONNodeData>(std::in_place_type<int64_t>, value));
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    if (value > static_cast<uint64_t>(INT64_MAX))
      return put(std::make_shared<JSONNodeData>(std::in_place_type<double>, static_cast<double>(value)));
    return put(std::make_shared<JSONNodeData>(std::in_place_type<int64_t>, static_cast<int64_t>(value)));
  }
  bool number_float(Json::number_float_t value, const Json::string_t&) {
    return put(std::make_shared<JSONNodeData>(std::in_place_type<double>, value));
  }
  bool string(Json::string_t& value) {
    return put(std::make_shared<JSONNodeData>(std::in_place_type<std::string>, std::move(value)));
  }
  bool binary(Json::binary_t&) { return false; }  // the text lexer never reports binary values
  bool start_object(std::size_t) { return open(std::make_shared<JSONNodeData>(std::in_place_type<JSONObject>)); }
  bool key(Json::string_t& key) {
    _key = std::move(key);
    return true;
  }
  bool end_object() {
    if (!_stack.back().direct) moveMembersIn(_stack.back());
    _stack.pop_back();
    return true;
  }
  bool start_array(std::size_t) { return open(std::make_shared<JSONNodeData>(std::in_place_type<JSONElements>)); }
  bool end_array() {
    Frame& frame = _stack.back();
    JSONElements& elements = std::get<JSONElements>(frame.node->value);
    auto first = _elements.begin() + static_cast<std::ptrdiff_t>(frame.start);
    elements.reserve(static_cast<size_t>(_elements.end() - first));
    elements.insert(elements.end(), std::make_move_iterator(first), std::make_move_iterator(_elements.end()));
    _elements.erase(first, _elements.end());
    _stack.pop_back();
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const Json::exception& error) {
    _error = error.what();
    _errorOffset = position > 0 ? position - 1 : 0;  // position counts the characters read
    return false;
  }

  JSONNode& root() { return _root; }
  const std::string& error() const { return _error; }
  size_t errorOffset() const { return _errorOffset; }
  bool tooDeep() const { return _tooDeep; }

private:
  // A container being read. Its children collect at the end of the scratch lists and move in
  // once it closes, so each container allocates its vector once, at its final size.
  struct Frame {
    JSONNodeData* node;
    size_t start;         // first scratch entry of this container
    bool direct = false;  // a big object: members go straight in, found through its key index
  };

  bool open(std::shared_ptr<JSONNodeData> node) {
    if (_stack.size() >= maxDepth) {
      _tooDeep = true;
      return false;
    }
    JSONNodeData* raw = node.get();
    put(std::move(node));
    _stack.push_back({raw, raw->kind() == JSONKind::Object ? _members.size() : _elements.size()});
    return true;
  }

  bool put(std::shared_ptr<JSONNodeData> node) {
    if (_stack.empty()) {
      _root = JSONNodeAccess::wrap(std::move(node));
      return true;
    }
    Frame& frame = _stack.back();
    node->parent = frame.node;
    if (frame.node->kind() == JSONKind::Array) {
      _elements.push_back(JSONNodeAccess::wrap(std::move(node)));
      return true;
    }
    if (!frame.direct) {
      for (size_t i = frame.start; i < _members.size(); ++i) {
        if (_members[i].first == _key) {
          replace(_members[i].second, std::move(node));
          return true;
        }
      }
      if (_members.size() - frame.start < JSONObject::linearLimit) {
        _members.emplace_back(std::move(_key), JSONNodeAccess::wrap(std::move(node)));
        return true;
      }
      // Too many members for linear search: move them in now and let the object index them.
      moveMembersIn(frame);
    }
    auto& object = std::get<JSONObject>(frame.node->value);
    size_t pos = object.find(_key);
    if (pos == JSONObject::npos)
      object.append(std::move(_key), JSONNodeAccess::wrap(std::move(node)));
    else
      replace(object.members()[pos].second, std::move(node));
    return true;
  }

  void moveMembersIn(Frame& frame) {
    JSONMembers& members = std::get<JSONObject>(frame.node->value).members();
    auto first = _members.begin() + static_cast<std::ptrdiff_t>(frame.start);
    members.reserve(static_cast<size_t>(_members.end() - first));
    members.insert(members.end(), std::make_move_iterator(first), std::make_move_iterator(_members.end()));
    _members.erase(first, _members.end());
    frame.direct = true;
  }

  // A repeated key: the last value wins, at the first one's place.
  static void replace(JSONNode& slot, std::shared_ptr<JSONNodeData> node) {
    JSONNodeAccess::data(slot)->parent = nullptr;
    slot = JSONNodeAccess::wrap(std::move(node));
  }

  std::vector<Frame> _stack;
  JSONMembers _members;
  JSONElements _elements;
  std::string _key;
  JSONNode _root;
  std::string _error;
  size_t _errorOffset = 0;
  bool _tooDeep = false;
};

// Offset of the bracket that opens level maxDepth + 1; the text before it is valid JSON.
size_t tooDeepOffset(std::string_view text) {
  size_t depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

std::string lineAndColumn(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  size_t line = 1, lineStart = 0;
  for (size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  return cat("line ", line, ", column ", offset - lineStart + 1);
}

}  // namespace

std::optional<JSONNode> JSONNode::parse(std::string_view text, std::string* error) {
  JSONBuilder builder;
  bool ok = false;
  std::string message;
  try {
    ok = nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &builder);
  } catch (const std::exception& e) {
    message = e.what();
  }
  if (ok) return std::move(builder.root());
  if (builder.tooDeep()) {
    message = cat("nesting deeper than ", maxDepth, " levels at ", lineAndColumn(text, tooDeepOffset(text)));
  } else if (message.empty()) {
    message = builder.error().empty() ? "parse error" : builder.error();
    // Some of nlohmann's messages (number overflow) carry no position.
    if (message.find(" line ") == std::string::npos)
      message += cat(" at ", lineAndColumn(text, builder.errorOffset()));
  }
  Log::warning(cat("JSONNode: ", message));
  if (error) *error = std::move(message);
  return std::nullopt;
}

}  // namespace engine
