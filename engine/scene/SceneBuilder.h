#pragma once
// Builds object trees from scene and template files (JSON under the content folder).
//
// A file:
//   {"settings": {...}, "objects": [OBJECT, ...]}
// An OBJECT:
//   {"name": "Pet", "active": true, "layer": 0, "tag": "Player",
//    "position": [x, y, z], "rotation": degreesAboutZ or [x, y, z] (Euler) , "scale": [x, y, z],
//    "template": "templates/spring"   (optional: start from a template's root object)
//    "override": {"Spring": {"power": 12}}  (with a template: fields of its components)
//    "components": [{"type": "Spring", "power": 10, "target": "Level/Goal"}, ...],
//    "children": [OBJECT, ...]}
// A component whose class has a field called "type" names its class with "class" instead:
//   {"class": "ActionObject", "type": 1}
// Field values follow FieldCodec; references are paths of names from the file's top
// ("Level/Goal", "Level/Goal:Rope") or, with a leading '/', among the loaded scenes.
// Any error (unknown class or field, wrong type, unresolved reference, bad JSON) names the
// file, the object path and the field, and nothing of the file is built.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/BuiltAhead.h"
#include "engine/json/JSON.h"

namespace engine {

class GameObject;
class Scene;

struct BuiltObjects {
  std::vector<std::unique_ptr<GameObject>> roots;  // built, not yet in a scene, not awake
  JSONNode settings;
};

// A file's objects built a few at a time, over several frames (the scene to come after a
// splash), in the same order and with the same result as one whole build. References resolve,
// and errors come out, at finish.
class IncrementalBuild {
public:
  IncrementalBuild(const JSONNode& document, std::string_view fileName);
  ~IncrementalBuild();
  IncrementalBuild(IncrementalBuild&&) noexcept;
  IncrementalBuild& operator=(IncrementalBuild&&) noexcept;

  // Builds up to `objects` more objects (a template's whole tree counts as one); true once
  // every object of the file is built.
  bool advance(int objects);
  // The same for objects built ahead of their scene's load: what their construction does to
  // shared state waits for finish (see BuiltAhead).
  bool advanceAhead(int objects);
  // Builds what is left and resolves the references; the errors, one per line, when any.
  std::optional<BuiltObjects> finish(std::string& error);

private:
  struct Work;
  std::unique_ptr<Work> _work;
};

class SceneBuilder {
public:
  // The folder that scene and template files are read from.
  static void setContentRoot(std::string path);
  static const std::string& contentRoot();
  // The full path of a file inside the content folder; null for names that leave it
  // (absolute, "..", backslashes, empty parts).
  static std::optional<std::string> resolve(std::string_view relativePath);

  // Reads (and caches) a content JSON file.
  static std::optional<JSONNode> readJSON(std::string_view relativePath, std::string& error);
  // Starts reading and parsing a content JSON file on another thread, so that a readJSON of
  // it soon after (the scene to come after a splash) finds it parsed or waits only for the rest.
  static void preload(std::string_view relativePath);
  static void clearCache();

  // Builds every object of a file; the errors, one per line, when it fails.
  static std::optional<BuiltObjects> buildFile(std::string_view relativePath, std::string& error);
  // Builds from a parsed document; `fileName` names it in errors.
  static std::optional<BuiltObjects> build(const JSONNode& document, std::string_view fileName, std::string& error);

  // Puts built objects at the top of a scene and wakes them (awake, onEnable) in file order.
  // Without an engine the objects go (with an error log).
  static void attach(Scene* scene, BuiltObjects built);
};

}  // namespace engine
