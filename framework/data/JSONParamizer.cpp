/*
 * Writes typed values into a wrapped JSON object. Each setter turns its value into a node and
 * stores it through target(), which guarantees an object to write to. The addTo methods read
 * through the inherited getters and store through the setters, while the removals bypass target()
 * and leave anything that is not an object alone.
 */
#include "framework/data/JSONParamizer.h"

#include <algorithm>
#include <limits>

#include "framework/time/TimeTools.h"

using namespace engine;

JSONParamizer::JSONParamizer() = default;

JSONParamizer::JSONParamizer(JSONNode object) : JSONParamizerStatic(std::move(object)) {}

JSONParamizer::JSONParamizer(JSONNode object, std::function<void()> listener) : JSONParamizerStatic(std::move(object)) {
  // An empty function is not added, because calling one would throw when the event is raised.
  if (listener) valueChangedCallback.addPermanentListener(std::move(listener));
}

JSONNode& JSONParamizer::target() {
  // Anything but an object, an array included, is dropped for a new object. That object belongs to
  // this wrapper alone until someone places it in a document.
  if (!json.isObject()) json = JSONNode::object();
  return json;
}

void JSONParamizer::setInt(std::string_view key, int32_t value) { target().set(key, JSONNode(int64_t(value))); }

void JSONParamizer::setFloat(std::string_view key, float value) { target().set(key, JSONNode(value)); }

void JSONParamizer::setDouble(std::string_view key, double value) { target().set(key, JSONNode(value)); }

void JSONParamizer::setString(std::string_view key, std::optional<std::string> value) {
  // Setting none keeps the key present, unlike removeValue.
  target().set(key, value ? JSONNode(std::move(*value)) : JSONNode::null());
}

void JSONParamizer::setBool(std::string_view key, bool value) { target().set(key, JSONNode(value)); }

void JSONParamizer::setJSONObject(std::string_view key, JSONNode object) {
  // An empty node is stored as JSON null; the kind of the node is not checked.
  target().set(key, object ? std::move(object) : JSONNode::null());
}

void JSONParamizer::setStringList(std::string_view key, const std::vector<std::string>& list) {
  JSONNode a = JSONNode::array();
  // An empty list stores an empty array.
  for (const std::string& s : list) a.add(JSONNode(s));
  target().set(key, a);
}

void JSONParamizer::setVector2(std::string_view key, const Vector2& v) {
  JSONNode o = JSONNode::object();
  o.set("x", JSONNode(v.x));
  o.set("y", JSONNode(v.y));
  target().set(key, o);
}

void JSONParamizer::setVector3(std::string_view key, const Vector3& v) {
  JSONNode o = JSONNode::object();
  o.set("x", JSONNode(v.x));
  o.set("y", JSONNode(v.y));
  o.set("z", JSONNode(v.z));
  target().set(key, o);
}

void JSONParamizer::setDateTime(std::string_view key, const DateTime& value) {
  // Midnight on 2001-01-02 is stored as 86400.
  target().set(key, JSONNode(TimeTools::getSecs(value, false)));
}

void JSONParamizer::addToInt(std::string_view key, int32_t amount) {
  // Saturates instead of wrapping around.
  int64_t sum = int64_t(getInt(key, 0)) + amount;
  // 2147483647 plus 1 is 2147483648 in 64 bits, which is clamped back to 2147483647.
  sum = std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  setInt(key, int32_t(sum));
}

void JSONParamizer::addToFloat(std::string_view key, float amount) { setFloat(key, getFloat(key, 0.0f) + amount); }

void JSONParamizer::addTodouble(std::string_view key, double amount) { setDouble(key, getDouble(key, 0.0) + amount); }

void JSONParamizer::removeValue(std::string_view key) {
  // Removing from an empty wrapper must not create an object, hence no target() here.
  if (json.isObject()) json.remove(key);
}

void JSONParamizer::removeAllValues() {
  if (json.isObject()) json.clear();
}

void JSONParamizer::registerValueChanged() { valueChangedCallback.invoke(); }

bool engine::FieldCodec<JSONParamizer>::read(const JSONNode& j, JSONParamizer& v, LoadContext*, std::string& err) {
  if (j.isNull()) {
    // After a null the wrapper is empty, and the first setter gives it an object of its own.
    v.json = JSONNode();
    return true;
  }
  // A wrong kind fails before v is touched, so its previous object stays.
  if (!j.isObject()) return detail::wrongKind("an object", j, err);
  // Only the node is replaced, so listeners already on the event remain; later setters write into
  // the shared object.
  v.json = j;
  return true;
}
