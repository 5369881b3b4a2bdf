#pragma once
// How field values that point at other objects find their targets: scene files name them
// by path, the JSON transfer by {"name", "type"}, and copies of object trees remap them.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class Object;

// Resolves the references of one file being loaded once all its objects exist.
class LoadContext {
public:
  virtual ~LoadContext() = default;
  // Queues `path` ("A/B", "A/B:Type", or "/A/B" among the loaded scenes). `assign` gets the
  // scene object found there and returns false with an error when it does not fit.
  virtual void deferReference(const std::string& path, std::function<bool(Object* found, std::string& error)> assign) = 0;
  // Resource folder of the file, for fields that load resources by path.
  virtual const std::string& fileName() const = 0;
};

// Maps the objects of a copied tree to their copies.
class RemapTable {
public:
  void add(const Object* from, Object* to);
  // The copy of `from`, or null when `from` lies outside the copied tree.
  Object* find(const Object* from) const;

private:
  std::unordered_map<const Object*, Object*> _map;
};

// The scene object at a path among the loaded scenes ("/A/B" or "A/B"), or null.
Object* findSceneObjectByPath(std::string_view path);
// The first active scene object with the name among the loaded scenes, or null.
Object* findSceneObjectByName(std::string_view name);
// The name written for a reference: the scene object's name (of a component: its object's).
std::string objectNameForReference(const Object* object);
// On a scene object: the object itself or its first component that `accepts` takes,
// limited to classes named `typeName` (or deriving from it) when one is given.
Object* pickFromSceneObject(Object* sceneObject, std::string_view typeName, const std::function<bool(Object*)>& accepts);

}  // namespace engine
