// Printing: one pass into a growing buffer; each piece checks room once instead of per character.
#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/json/JSON.h"
#include "engine/json/JSONNodeData.h"

namespace engine {

namespace {

// Bytes that strings must escape: control characters, '"' and '\'.
struct EscapeTable {
  // Indexed by byte value. Bytes from 0x80 up stay false, so UTF-8 sequences are copied through
  // unchanged.
  bool escaped[256] = {};
  constexpr EscapeTable() {
    for (int c = 0; c < 0x20; ++c) escaped[c] = true;
    escaped[static_cast<unsigned char>('"')] = true;
    escaped[static_cast<unsigned char>('\\')] = true;
  }
};
constexpr EscapeTable escapeTable;

// Between calls `out` is longer than the text written, with unused bytes at its end. The string is
// only valid to read once the writer is destroyed.
class JSONWriter {
public:
  // Writes after the `start` bytes already in `out`.
  JSONWriter(std::string& out, int indent, size_t start = 0)
      : _out(out), _size(start), _indent(indent > 0 ? static_cast<size_t>(indent) : 0) {}
  ~JSONWriter() { _out.resize(_size); }

  void writeText(std::string_view s) { writeString(s); }

  // Recurses once per nesting level; `depth` only sets the indentation. A null pointer prints the
  // same as a Null node.
  void write(const JSONNodeData* node, size_t depth) {
    if (!node) return append("null", 4);
    switch (node->kind()) {
      case JSONKind::Null: return append("null", 4);
      case JSONKind::Boolean: return std::get<bool>(node->value) ? append("true", 4) : append("false", 5);
      case JSONKind::Integer: return writeInteger(std::get<int64_t>(node->value));
      case JSONKind::Float: return writeFloat(std::get<double>(node->value));
      case JSONKind::String: return writeString(std::get<std::string>(node->value));
      case JSONKind::Array: {
        const auto& elements = std::get<JSONElements>(node->value);
        // Empty containers return before any newline, so they print as [] even when indenting.
        if (elements.empty()) return append("[]", 2);
        put('[');
        for (size_t i = 0; i < elements.size(); ++i) {
          if (i) put(',');
          newline(depth + 1);
          write(JSONNodeAccess::data(elements[i]), depth + 1);
        }
        newline(depth);
        return put(']');
      }
      case JSONKind::Object: {
        const auto& members = std::get<JSONObject>(node->value).members();
        if (members.empty()) return append("{}", 2);
        put('{');
        for (size_t i = 0; i < members.size(); ++i) {
          if (i) put(',');
          newline(depth + 1);
          // Members print in their stored order, with keys escaped like any other string.
          writeString(members[i].first);
          if (_indent)
            append(": ", 2);
          else
            put(':');
          write(JSONNodeAccess::data(members[i].second), depth + 1);
        }
        newline(depth);
        return put('}');
      }
    }
  }

private:
  // Room for n more bytes at the end; the string is grown ahead and trimmed when done.
  char* room(size_t n) {
    // Growing to twice the size plus 256 keeps reallocations rare: an empty string goes to 256
    // bytes, then 768, then 1792. A resize may move the buffer, so a pointer from room() is good
    // only until the next call.
    if (_size + n > _out.size()) _out.resize(std::max(_size + n, _out.size() * 2 + 256));
    return _out.data() + _size;
  }
  void put(char c) {
    *room(1) = c;
    ++_size;
  }
  void append(const char* text, size_t n) {
    std::memcpy(room(n), text, n);
    _size += n;
  }

  // Writes nothing in compact mode. With an indent of 2 at depth 3 it takes 7 bytes: the line
  // break and 6 spaces.
  void newline(size_t depth) {
    if (!_indent) return;
    size_t n = 1 + depth * _indent;
    char* p = room(n);
    p[0] = '\n';
    std::memset(p + 1, ' ', n - 1);
    _size += n;
  }

  void writeInteger(int64_t value) {
    // The longest value, INT64_MIN, takes 20 characters, so to_chars cannot run out of room.
    char* p = room(24);
    _size += static_cast<size_t>(std::to_chars(p, p + 24, value).ptr - p);
  }

  // Shortest round-trip form, always with a '.' or an exponent so it reads back as a Float.
  void writeFloat(double value) {
    // JSON has no NaN or infinity, so these read back as null, not as a Float.
    if (!std::isfinite(value)) return append("null", 4);
    char* p = room(40);
    // Two of the 40 bytes are held back for the ".0" added below: 3.0 comes out as "3" and becomes
    // "3.0", while "1e+30" stays as it is.
    char* end = std::to_chars(p, p + 38, value).ptr;
    if (!std::memchr(p, '.', static_cast<size_t>(end - p)) && !std::memchr(p, 'e', static_cast<size_t>(end - p))) {
      *end++ = '.';
      *end++ = '0';
    }
    _size += static_cast<size_t>(end - p);
  }

  void writeString(std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    put('"');
    size_t run = 0;  // start of the stretch that needs no escaping
    for (size_t i = 0; i < s.size(); ++i) {
      // A plain char may be negative, which would index before the table.
      unsigned char c = static_cast<unsigned char>(s[i]);
      if (!escapeTable.escaped[c]) continue;
      // Flushes the clean stretch before this byte. For a"b, this copies a, the switch writes \",
      // and the append after the loop copies b.
      append(s.data() + run, i - run);
      run = i + 1;
      switch (c) {
        case '"': append("\\\"", 2); break;
        case '\\': append("\\\\", 2); break;
        case '\n': append("\\n", 2); break;
        case '\t': append("\\t", 2); break;
        case '\r': append("\\r", 2); break;
        case '\b': append("\\b", 2); break;
        case '\f': append("\\f", 2); break;
        default: {
          const char esc[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
          append(esc, sizeof esc);
        }
      }
    }
    append(s.data() + run, s.size() - run);
    put('"');
  }

  std::string& _out;
  size_t _size;  // bytes written; _out.size() is the room reserved
  size_t _indent;
};

}  // namespace

std::string JSONNode::toJSON(int indent) const {
  std::string out;
  // The temporary writer dies at the end of this statement, which trims `out` before it is
  // returned.
  JSONWriter(out, indent).write(_node.get(), 0);
  return out;
}

// Starting at out.size() keeps the existing text. `text` must not view into `out`, whose buffer
// may move as it grows.
void JSONNode::appendQuoted(std::string& out, std::string_view text) { JSONWriter(out, 0, out.size()).writeText(text); }

}  // namespace engine
