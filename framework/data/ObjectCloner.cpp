/*
 * Copies a registered object by walking its class chain from its own type up through base(). One
 * way passes the members through JSON text, the other calls the copy function of each member that
 * has one; both start from an instance made by create(). The caller owns the returned raw pointer.
 */
#include "framework/data/ObjectCloner.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/json/JSON.h"

using namespace engine;

namespace {

// A null self gives null without a log line; only a failed create() is logged.
void* make(const TypeInfo& type, const void* self, const char* how) {
  void* made = self ? type.create() : nullptr;
  if (self && !made) Log::error(cat("ObjectCloner: ", how, ": an object of ", type.name(), " cannot be made"));
  return made;
}

}  // namespace

void* ObjectCloner::cloneSerialised(const TypeInfo& type, const void* self) {
  void* made = make(type, self, "cloneSerializableObject");
  if (!made) return nullptr;
  // One part per class of the chain: a base's private member may share a name with a member
  // of the class below that declares it again.
  JSONNode written = JSONNode::object();
  for (const TypeInfo* t = &type; t; t = t->base()) {
    JSONNode part = JSONNode::object();
    const void* s = type.upcast(const_cast<void*>(self), *t);
    for (const FieldInfo& f : t->ownFields()) part.set(f.name, f.get(s));
    // Keyed by class: if B and its base A both have x, the text holds {"B":{"x":1},"A":{"x":2}}.
    written.set(t->name(), part);
  }
  std::string text = written.toJSON();
  std::optional<JSONNode> read = JSONNode::parse(text);
  for (const TypeInfo* t = &type; t && read; t = t->base()) {
    void* d = type.upcast(made, *t);
    JSONNode part = read->get(t->name());
    for (const FieldInfo& f : t->ownFields()) {
      std::string error;
      // A refused member is logged and the rest are still read, so the clone can come back
      // incomplete.
      if (part.has(f.name) && !f.set(d, part.get(f.name), nullptr, error))
        Log::warning(cat("ObjectCloner: ", t->name(), ".", f.name, " not copied: ", error));
    }
  }
  return made;
}

void* ObjectCloner::cloneMembers(const TypeInfo& type, const void* self) {
  void* made = make(type, self, "cloneWithReflection");
  if (!made) return nullptr;
  for (const TypeInfo* t = &type; t; t = t->base()) {
    const void* s = type.upcast(const_cast<void*>(self), *t);
    void* d = type.upcast(made, *t);
    // A member without a copy function keeps what construction gave it.
    for (const FieldInfo& f : t->ownFields())
      if (f.copy) f.copy(d, s);
  }
  return made;
}
