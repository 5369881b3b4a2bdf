#pragma once
// A loaded scene: its top-level objects in order, and the settings its file gave.
#include <memory>
#include <string>
#include <vector>

#include "engine/json/JSON.h"

namespace engine {

class GameObject;

class Scene {
public:
  Scene(std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return _name; }
  // Place in the build's scene list; -1 for scenes made at run time.
  int buildIndex() const { return _buildIndex; }
  // Unique per loaded scene, never reused.
  int handle() const { return _handle; }
  bool isLoaded() const { return _loaded; }
  // The top-level objects in order.
  size_t rootCount() const { return roots().size(); }
  GameObject* root(size_t index) const { return index < roots().size() ? roots()[index].get() : nullptr; }
  std::vector<GameObject*> rootObjects() const;
  // The object at a path of names from the top ("A/B"), or null.
  GameObject* find(std::string_view path) const;
  // Takes ownership of an object that belongs to no scene yet, puts it last at the top and
  // wakes it when it is active. Null (with an error log, the object gone) while no engine exists.
  GameObject* adoptRoot(std::unique_ptr<GameObject> object);
  // The "settings" object of the scene file (an empty object when it had none).
  const JSONNode& settings() const { return _settings; }

private:
  friend class GameObject;
  friend class SceneManager;
  friend class SceneBuilder;
  void addRoot(std::unique_ptr<GameObject> o, int index = -1);
  std::unique_ptr<GameObject> takeRoot(GameObject* o);
  // The root list without the holes that removals leave.
  std::vector<std::unique_ptr<GameObject>>& roots() const;
  void renumberRoots(size_t from) const;

  std::string _name;
  int _buildIndex;
  int _handle;
  bool _loaded = true;
  JSONNode _settings;
  // Removing a root leaves a hole (null) rather than shifting the rest; the holes are closed
  // when the list is read or once they are half of it.
  mutable std::vector<std::unique_ptr<GameObject>> _roots;
  mutable size_t _holes = 0;
};

}  // namespace engine
