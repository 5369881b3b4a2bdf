#pragma once
// The reflection JSON transfer: copies the members marked for the transfer (the registry's
// FieldTransfer flag, `.transfer()`) of any registered object to a JSON object and back,
// member kind by member kind:
//   float, int, long, bool, text: JSON numbers, Booleans and texts, read leniently (numbers
//     from numeric texts and Booleans, Booleans from numbers and "true"/"false");
//   enumerations: written as their number, read from a number or a value name (JSONEnumNames);
//   double: written as a locale-independent round-trip text, read back at double precision
//     from a text or a number;
//   typed accessors (JSONParamizer) and JSONNode members: the JSON object itself; a member
//     named "json" receives the whole object being read;
//   scene references (Ref<T>): {"name", "type"} with the declared class's name; read by
//     object name and class (a derived class matches);
//   nested objects: a marked class held by value, or by std::shared_ptr<T> (nullable,
//     polymorphic: an empty member gets a new object of the class its "Type" key names, when
//     that is a marked class that is or derives from the declared one);
//   arrays (std::vector) of float, of text and of marked classes (by value or shared_ptr);
//   events: [{"name", "type", "method"}] per persistent listener; read, the member's
//     persistent listeners are cleared and the named ones only looked up (missing: logged).
// Other members (vectors, colours, resources) are not transferred. After filling an object its
// public parameterless method "onJSONTransferComplete", when registered, is called. Errors are
// logged and the transfer goes on with the next member; nothing throws.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/json/JSON.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/reflect/TypeInfo.h"

class JSONTransfer {
public:
  // The transfer object of an object of a registered class (its own class's members).
  template <class T>
  static engine::JSONNode objectToJSON(const T& object) {
    return objectToJSON(object.type(), dynamic_cast<const void*>(&object));
  }
  // `self` points at an instance of `type` (its most derived class).
  static engine::JSONNode objectToJSON(const engine::TypeInfo& type, const void* self);

  // Fills the object's transfer members from the JSON object; null object: logged, nothing read.
  template <class T>
  static void JSONToObject(const engine::JSONNode& json, T* object) {
    if (!object) return JSONToObject(json, nullptr, nullptr);
    JSONToObject(json, &object->type(), dynamic_cast<void*>(object));
  }
  static void JSONToObject(const engine::JSONNode& json, const engine::TypeInfo* type, void* self);

  // The transfer members of a class: marked fields (own first, then each base's, private
  // members of bases and those private to the transfer left out), then marked properties in
  // the same order.
  static const std::vector<const engine::FieldInfo*>& getProperties(const engine::TypeInfo& type);
  // Whether the class carries the transfer mark (inherited marks count).
  static bool isTransferrableObject(const engine::TypeInfo& type);
  static bool isTransferrableProperty(const engine::FieldInfo& field) { return field.has(engine::FieldTransfer); }

  // A double member's value: a text parsed in the invariant format, a number at double
  // precision, anything else 0; nullopt (logged) for a text that is no number.
  static std::optional<double> getDoubleValue(const engine::JSONNode& value);
  // The text a double member is written as: shortest round-trip form, '.' as decimal point.
  static std::string doubleToText(double value);

  // The class to create for `declared` from the object's "Type" key: the class named there
  // when it is registered, marked and is or derives from `declared`; else `declared` (logged).
  static const engine::TypeInfo& getObjectType(const engine::TypeInfo& declared, const engine::JSONNode& json);
  // The members of a nested object in a scene file, by the scene's rules ("Type" chose the
  // class already); false with the error at the first member that does not read.
  static bool readSceneMembers(const engine::TypeInfo& type, void* self, const engine::JSONNode& json,
                               engine::LoadContext* ctx, std::string& err);
  // The component of the named class (or a derived one) on the first active scene object of
  // that name; null with an error log otherwise.
  static engine::Object* findObject(std::string_view name, std::string_view typeName);
  // A method of the class by name; null, logged, when it has none.
  static const engine::MethodInfo* findMethod(const engine::TypeInfo& type, std::string_view method);

  // A new object for a member declared as T, of the class getObjectType picks; null (logged)
  // when that class cannot be created.
  template <class T>
  static std::shared_ptr<T> create(const engine::JSONNode& json) {
    const engine::TypeInfo& declared = T::staticType();
    const engine::TypeInfo& type = getObjectType(declared, json);
    void* made = createInstance(type);
    if (!made) return nullptr;
    T* t = static_cast<T*>(type.upcast(made, declared));
    const engine::TypeInfo* tp = &type;
    return std::shared_ptr<T>(t, [tp, made](T*) { tp->destroyInstance(made); });
  }

private:
  static void* createInstance(const engine::TypeInfo& type);
};

// Nested objects held by shared_ptr: null is none, and the object may be of a derived class.
// Scene files choose the class the same way but read the members by the scene's rules: a
// reference is a path, resolved with the file's other references once its objects are built
// (by name it would look among the loaded scenes, which the file is not yet part of).
template <class T>
  requires(requires { T::staticType(); } && !std::is_base_of_v<engine::Object, T>)
struct engine::FieldCodec<std::shared_ptr<T>> {
  // A handle to an object that is not a scene object: the transfer tells the two apart by
  // the value class.
  static constexpr FieldKind kind = FieldKind::Reference;
  static JSONNode write(const std::shared_ptr<T>& v) { return v ? JSONTransfer::objectToJSON(*v) : JSONNode::null(); }
  static bool read(const JSONNode& j, std::shared_ptr<T>& v, LoadContext* ctx, std::string& err) {
    if (j.isNull()) {
      v.reset();
      return true;
    }
    if (!j.isObject()) return detail::wrongKind("an object", j, err);
    // An object already held is filled in place and its class kept.
    if (!v) v = JSONTransfer::create<T>(j);
    if (!v) {
      err = cat("cannot create a ", T::staticType().name());
      return false;
    }
    if (ctx) return JSONTransfer::readSceneMembers(v->type(), dynamic_cast<void*>(v.get()), j, ctx, err);
    JSONTransfer::JSONToObject(j, v.get());
    return true;
  }
  static void remap(std::shared_ptr<T>&, const RemapTable&) {}
  static const TypeInfo& (*valueType())() { return &T::staticType; }
};
