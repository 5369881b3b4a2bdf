/*
 * Turns JSON files from the content folder into object trees that stay asleep until attach puts
 * them in a scene. readJSON supplies the document from the cache, a preload or the disk;
 * IncrementalBuild then makes a set number of objects per call, and finish builds the rest and
 * resolves references once all targets exist. Errors are collected along the way and reported
 * together, so one failed entry does not hide the next. A template is a nested buildFile with its
 * own context. The cache, preloads and template depth are shared by all builds.
 */
#include "engine/scene/SceneBuilder.h"

#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <system_error>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"

namespace engine {

namespace {

// A file read and parsed off the main thread.
struct Preloaded {
  // False means that readJSON should try the disk itself. True without a `doc` means that the text
  // did not parse, and parseError says why.
  bool opened = false;
  std::optional<JSONNode> doc;
  std::string parseError;
};

std::optional<std::string> readText(const std::string& path) {
  // Binary mode keeps the bytes as they are. An empty file gives an empty text rather than
  // nullopt, so it fails later as bad JSON and not as a missing file.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream buf;
  buf << in.rdbuf();
  return std::move(buf).str();
}

// Nothing here is locked: a preload thread gets its path by value and touches none of these
// members. The maps use std::less<> so that a string_view can be looked up without making a
// string.
struct BuilderState {
  std::string contentRoot = "content";
  std::map<std::string, JSONNode, std::less<>> cache;
  std::map<std::string, std::shared_future<Preloaded>, std::less<>> preloads;
  int templateDepth = 0;
};

BuilderState& state() {
  static BuilderState s;
  return s;
}

// One file being built: its objects, the references waiting for them, and the errors.
class FileContext final : public LoadContext {
public:
  explicit FileContext(std::string file) : _file(std::move(file)) {}

  void deferReference(const std::string& path, std::function<bool(Object*, std::string&)> assign) override {
    // The target may come later in the file, so the reference waits for resolve. It keeps the
    // current place, because _where will have moved on by the time an error is reported.
    _refs.push_back({path, std::move(assign), _where});
  }
  const std::string& fileName() const override { return _file; }

  void error(const std::string& where, const std::string& message) {
    _errors.push_back(cat(_file, ": ", where, ": ", message));
  }
  void setWhere(std::string where) { _where = std::move(where); }
  const std::string& where() const { return _where; }

  void resolve(const std::vector<std::unique_ptr<GameObject>>& roots) {
    for (auto& r : _refs) {
      Object* found = nullptr;
      // A leading slash searches the scene; any other path searches only the objects of this file.
      if (!r.path.empty() && r.path.front() == '/') {
        found = findSceneObjectByPath(r.path);
      } else {
        std::string_view p = r.path;
        size_t slash = p.find('/');
        std::string_view first = p.substr(0, slash);
        for (auto& root : roots) {
          if (root->name() != first) continue;
          // "Ship/Hull/Flame" looks for a root called Ship and asks it for "Hull/Flame"; "Ship"
          // alone gives the root. Where several roots share the name, the first that has the child
          // wins.
          found = slash == std::string_view::npos ? root.get() : root->findChild(p.substr(slash + 1));
          if (found) break;
        }
      }
      if (!found) {
        error(r.where, cat("reference \"", r.path, "\" does not resolve"));
        continue;
      }
      std::string e;
      if (!r.assign(found, e)) error(r.where, cat("reference \"", r.path, "\": ", e));
    }
    _refs.clear();
  }

  bool failed() const { return !_errors.empty(); }
  std::string errors() const {
    std::string out;
    for (auto& e : _errors) out += (out.empty() ? "" : "\n") + e;
    return out;
  }

private:
  struct Pending {
    std::string path;
    std::function<bool(Object*, std::string&)> assign;
    std::string where;
  };
  std::string _file;
  std::string _where;
  std::vector<Pending> _refs;
  std::vector<std::string> _errors;
};

const char* const objectKeys[] = {"name", "active", "layer", "tag", "position", "rotation", "scale",
                                  "template", "override", "components", "children"};

bool readVector3(const JSONNode& j, Vector3& out, std::string& err) { return FieldCodec<Vector3>::read(j, out, nullptr, err); }

// Sets the fields of one component from the members of `j` other than the key naming its class
// (none for template overrides, which are keyed by class already).
void setFields(FileContext& ctx, Component* c, const JSONNode& j, const std::string& objectPath,
               std::string_view classKey = {}) {
  const TypeInfo& type = c->type();
  for (auto& [key, value] : j.members()) {
    if (!classKey.empty() && key == classKey) continue;
    std::string where = cat(objectPath, " (", type.name(), ".", key, ")");
    const FieldInfo* f = type.findField(key);
    // A registered field without FieldScene is refused with the same message as one that does not
    // exist.
    if (!f || !f->has(FieldScene)) {
      ctx.error(where, cat("unknown field ", key, " of ", type.name()));
      continue;
    }
    std::string e;
    // Set before the value is read, since a reference deferred in there takes this place along,
    // such as "/Ship (TrailRenderer.time)".
    ctx.setWhere(where);
    void* self = f->owner->fromObject(c);
    if (!f->set(self, value, &ctx, e)) ctx.error(where, e);
  }
}

// The object itself: its settings and components. Its "children" are the caller's to build.
void buildInto(FileContext& ctx, GameObject* o, const JSONNode& j, const std::string& path) {
  // A missing key changes nothing here or below, so an object made from a template keeps the
  // template's value. A bad value is noted and the build goes on to find further errors; finish
  // then refuses the whole file.
  if (JSONNode v = j.get("active")) {
    if (!v.isBool()) ctx.error(path, "\"active\" must be a boolean");
    else o->setActive(v.boolValue());
  }
  if (JSONNode v = j.get("layer")) {
    if (!v.isInteger() || v.intValue() < 0 || v.intValue() > 31) ctx.error(path, "\"layer\" must be a whole number 0..31");
    else o->setLayer(int(v.intValue()));
  }
  if (JSONNode v = j.get("tag")) {
    if (!v.isString()) ctx.error(path, "\"tag\" must be a text");
    else o->setTag(v.stringValue());
  }
  Transform* t = o->transform();
  std::string e;
  if (JSONNode v = j.get("position")) {
    Vector3 p;
    if (!readVector3(v, p, e)) ctx.error(path + " (position)", e);
    else t->setLocalPosition(p);
  }
  if (JSONNode v = j.get("rotation")) {
    if (v.isNumber()) {
      // A single number is a turn about z, the usual case in 2D.
      t->setLocalRotation(Quaternion::euler(0, 0, float(v.floatValue())));
    } else {
      Vector3 euler;
      if (!readVector3(v, euler, e)) ctx.error(path + " (rotation)", e);
      else t->setLocalRotation(Quaternion::euler(euler.x, euler.y, euler.z));
    }
  }
  if (JSONNode v = j.get("scale")) {
    Vector3 s;
    // A single number scales all three axes: 2 gives (2, 2, 2).
    if (v.isNumber()) s = Vector3(float(v.floatValue()), float(v.floatValue()), float(v.floatValue()));
    else if (!readVector3(v, s, e)) ctx.error(path + " (scale)", e);
    t->setLocalScale(s);
  }
  if (JSONNode comps = j.get("components")) {
    if (!comps.isArray()) {
      ctx.error(path, "\"components\" must be an array");
    } else {
      for (size_t i = 0; i < comps.size(); ++i) {
        JSONNode cj = comps.at(i);
        // "class" names the class of a component that has a field called "type".
        const char* classKey = cj.isObject() && cj.get("class") ? "class" : "type";
        JSONNode typeName = cj.isObject() ? cj.get(classKey) : JSONNode();
        if (!cj.isObject() || !typeName.isString()) {
          ctx.error(cat(path, " (component ", i, ")"), "a component needs a \"type\" (or \"class\") text");
          continue;
        }
        const TypeInfo* type = Registry::find(typeName.stringValue());
        if (!type) {
          ctx.error(path, cat("unknown class ", typeName.stringValue()));
          continue;
        }
        Component* c = nullptr;
        // An object has its transform from the start, so an entry of that class sets fields on it
        // instead of adding a second one.
        if (type == &Transform::staticType()) c = t;
        else if (!type->isA(Component::staticType()) || !type->canCreate()) {
          ctx.error(path, cat(typeName.stringValue(), " is not a component that files can create"));
          continue;
        } else {
          c = o->addComponent(*type);
        }
        // Only the key that named the class is skipped. With both "class" and "type" in the entry,
        // "class" picks the component and "type" is set as an ordinary field.
        setFields(ctx, c, cj, path, classKey);
      }
    }
  }
}

// Builds one entry without its children. `path` is handed back for them: "/Ship" at the top,
// "/Ship/Hull" one level down. Null means that nothing was made, and the caller then leaves out
// the children too; milder errors still give an object, so that more of the file gets checked.
std::unique_ptr<GameObject> buildObject(FileContext& ctx, const JSONNode& j, const std::string& parentPath, std::string& path) {
  if (!j.isObject()) {
    ctx.error(parentPath.empty() ? "/" : parentPath, "an object entry must be a JSON object");
    return nullptr;
  }
  JSONNode nameNode = j.get("name");
  std::string name = nameNode.isString() ? nameNode.stringValue() : std::string();
  path = parentPath + "/" + name;
  if (!nameNode.isString() || name.empty()) ctx.error(path, "an object needs a \"name\" text");
  for (auto& [key, v] : j.members()) {
    bool known = false;
    for (const char* k : objectKeys) known = known || key == k;
    if (!known) ctx.error(path, cat("unknown key \"", key, "\""));
  }

  std::unique_ptr<GameObject> o;
  if (JSONNode tpl = j.get("template")) {
    if (!tpl.isString()) {
      ctx.error(path, "\"template\" must be a text");
      return nullptr;
    }
    BuilderState& s = state();
    // The depth counts template builds now running, one inside the other. Seventeen may nest, at
    // depths 0 to 16; the next is refused, which ends a template that contains itself.
    if (s.templateDepth > 16) {
      ctx.error(path, cat("template ", tpl.stringValue(), " nests too deep (a template that contains itself?)"));
      return nullptr;
    }
    ++s.templateDepth;
    std::string e;
    // This builds the whole template and resolves its references, so they can use the root name
    // written in the template file. The new name comes only afterwards.
    auto built = SceneBuilder::buildFile(tpl.stringValue() + ".json", e);
    --s.templateDepth;
    if (!built) {
      ctx.error(path, cat("template ", tpl.stringValue(), " failed:\n", e));
      return nullptr;
    }
    if (built->roots.size() != 1) {
      ctx.error(path, cat("template ", tpl.stringValue(), " must hold exactly one top-level object"));
      return nullptr;
    }
    o = std::move(built->roots.front());
    o->setName(name);
    // Overrides reach components on the template's root only, not those of its children.
    if (JSONNode ov = j.get("override")) {
      if (!ov.isObject()) {
        ctx.error(path, "\"override\" must be an object of class names");
      } else {
        for (auto& [typeName, fields] : ov.members()) {
          const TypeInfo* type = Registry::find(typeName);
          Component* c = type ? o->getComponent(*type) : nullptr;
          if (!c) ctx.error(path, cat("override: the template's root has no component ", typeName));
          else if (!fields.isObject()) ctx.error(path, cat("override of ", typeName, " must be an object"));
          else setFields(ctx, c, fields, path);
        }
      }
    }
  } else {
    if (j.get("override")) ctx.error(path, "\"override\" needs a \"template\"");
    o = std::make_unique<GameObject>(name);
  }
  // Runs after the template and its overrides, so the keys written beside "template" have the last
  // word.
  buildInto(ctx, o.get(), j, path);
  return o;
}

}  // namespace

void SceneBuilder::setContentRoot(std::string path) {
  state().contentRoot = std::move(path);
  // Cached documents are keyed by relative name, which means another file under the new root.
  clearCache();
}

const std::string& SceneBuilder::contentRoot() { return state().contentRoot; }

std::optional<std::string> SceneBuilder::resolve(std::string_view rel) {
  if (rel.empty() || rel.front() == '/' || rel.find('\\') != std::string_view::npos ||
      rel.find('\0') != std::string_view::npos)
    return std::nullopt;
  size_t start = 0;
  // The `<=` lets an empty last part be seen: in "scenes/" the start becomes 7, the size of the
  // text, and the empty part is refused. "a//b" and "../b" fail in the same check, while
  // "scenes/main.json" passes. Only the text is checked, not whether the file exists.
  while (start <= rel.size()) {
    size_t slash = rel.find('/', start);
    std::string_view part = rel.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return std::nullopt;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return state().contentRoot + "/" + std::string(rel);
}

std::optional<JSONNode> SceneBuilder::readJSON(std::string_view rel, std::string& error) {
  BuilderState& s = state();
  // Cached documents stay until clearCache, so a file changed on disk is not read again before
  // that. Failures are not cached, and the next call tries again.
  if (auto it = s.cache.find(rel); it != s.cache.end()) return it->second;
  auto path = resolve(rel);
  if (!path) {
    error = cat(rel, ": not a file name inside the content folder");
    return std::nullopt;
  }
  std::optional<JSONNode> doc;
  std::string parseError;
  if (auto pre = s.preloads.find(rel); pre != s.preloads.end()) {
    // Waits for the thread if it is still reading. The entry is used up here: a good document
    // moves on to the cache, and after a failure the next call reads the disk.
    Preloaded done = pre->second.get();
    s.preloads.erase(pre);
    // A file that could not be opened there is tried again here, and named if it still fails.
    if (done.opened) {
      doc = std::move(done.doc);
      parseError = std::move(done.parseError);
      if (!doc) {
        error = cat(rel, ": malformed JSON: ", parseError);
        return std::nullopt;
      }
    }
  }
  if (!doc) {
    auto text = readText(*path);
    if (!text) {
      error = cat(rel, ": no such file in ", s.contentRoot);
      return std::nullopt;
    }
    doc = JSONNode::parse(*text, &parseError);
    if (!doc) {
      error = cat(rel, ": malformed JSON: ", parseError);
      return std::nullopt;
    }
  }
  s.cache.emplace(std::string(rel), *doc);
  return doc;
}

void SceneBuilder::preload(std::string_view rel) {
  BuilderState& s = state();
  // One read per file: a name already cached or on its way is left alone.
  if (s.cache.count(rel) || s.preloads.count(rel)) return;
  auto path = resolve(rel);
  if (!path) return;  // readJSON names the fault
  try {
    // launch::async demands a real thread and throws system_error when none can start. The full
    // path is captured by value, so a later change of the content root does not affect a read
    // under way.
    s.preloads.emplace(std::string(rel), std::async(std::launch::async, [full = *path] {
                                           Preloaded p;
                                           auto text = readText(full);
                                           if (!text) return p;
                                           p.opened = true;
                                           p.doc = JSONNode::parse(*text, &p.parseError);
                                           return p;
                                         }).share());
  } catch (const std::system_error&) {
    // No thread to be had: the file is read when it is needed.
  }
}

void SceneBuilder::clearCache() {
  BuilderState& s = state();
  s.cache.clear();
  // Waits for the readers, so none is still running when this returns. Their results are dropped
  // with the cache.
  for (auto& [rel, pending] : s.preloads) pending.wait();
  s.preloads.clear();
}

std::optional<BuiltObjects> SceneBuilder::buildFile(std::string_view rel, std::string& error) {
  auto doc = readJSON(rel, error);
  if (!doc) return std::nullopt;
  return build(*doc, rel, error);
}

std::optional<BuiltObjects> SceneBuilder::build(const JSONNode& document, std::string_view fileName, std::string& error) {
  // Builds everything in one go through the incremental path, so both ways give the same objects
  // and errors.
  IncrementalBuild b(document, fileName);
  return b.finish(error);
}

// The objects still to build, depth first: each level is a list of entries and the object that
// adopts them (none at the top). Objects come out in file order, parents before children.
struct IncrementalBuild::Work {
  struct Level {
    JSONNode entries;
    // The entry to build next. While a child level is on top, this already points past the object
    // whose children are being built.
    size_t next = 0;
    // Stays valid while the tree grows: the object is owned through a unique_ptr, and moving that
    // does not move the object.
    GameObject* parent = nullptr;
    std::string path;
  };
  explicit Work(std::string file) : ctx(std::move(file)) {}
  FileContext ctx;
  BuiltObjects out;
  std::vector<Level> levels;
  BuiltAhead::Effects kept;  // of the objects built ahead
  // Set when the document is no object at all. There are then no levels, so advance reports done
  // at once and the error shows only in finish.
  bool documentBad = false;
  std::string documentError;
};

IncrementalBuild::IncrementalBuild(const JSONNode& document, std::string_view fileName)
    : _work(std::make_unique<Work>(std::string(fileName))) {
  Work& w = *_work;
  // Settings are an object from the start, so a file without any gives an empty object and not a
  // null node.
  w.out.settings = JSONNode::object();
  if (!document.isObject()) {
    w.documentBad = true;
    w.documentError = cat(fileName, ": the file must hold a JSON object");
    return;
  }
  for (auto& [key, v] : document.members())
    if (key != "objects" && key != "settings") w.ctx.error("/", cat("unknown key \"", key, "\""));
  if (JSONNode settings = document.get("settings")) {
    if (!settings.isObject()) w.ctx.error("/", "\"settings\" must be an object");
    else w.out.settings = settings.deepCopy();
  }
  JSONNode objects = document.get("objects");
  // The empty path makes the top objects' paths begin with a single slash.
  if (!objects.isArray()) w.ctx.error("/", "needs an \"objects\" array");
  else w.levels.push_back({objects, 0, nullptr, ""});
}

// These are defaulted here because Work is complete only in this file, and unique_ptr needs the
// full type to delete it. After a move the source has no Work and must not be advanced or
// finished.
IncrementalBuild::~IncrementalBuild() = default;
IncrementalBuild::IncrementalBuild(IncrementalBuild&&) noexcept = default;
IncrementalBuild& IncrementalBuild::operator=(IncrementalBuild&&) noexcept = default;

// Builds up to `objects` entries and tells whether all are done. For A with children B and C,
// followed by D, advance(2) makes A and B and returns false; the next advance(2) makes C and D and
// returns true. With 0 it builds nothing and only answers.
bool IncrementalBuild::advance(int objects) {
  Work& w = *_work;
  // Finished levels go at once, so that the call building the last object says it is done.
  auto dropFinished = [&w] {
    while (!w.levels.empty() && w.levels.back().next >= w.levels.back().entries.size()) w.levels.pop_back();
  };
  for (dropFinished(); objects > 0 && !w.levels.empty(); dropFinished()) {
    Work::Level& top = w.levels.back();
    JSONNode j = top.entries.at(top.next++);
    GameObject* parent = top.parent;
    std::string path;
    auto o = buildObject(w.ctx, j, top.path, path);
    // A failed entry counts too, and a template counts as one however many objects it holds.
    --objects;
    if (!o) continue;
    GameObject* built = o.get();
    // Adopted before its children are built, so they join a parent that already has its place.
    // Children listed beside a "template" are added to the template's own.
    if (parent) parent->adoptChild(std::move(o));
    else w.out.roots.push_back(std::move(o));
    if (JSONNode kids = j.get("children")) {
      if (!kids.isArray()) w.ctx.error(path, "\"children\" must be an array");
      else w.levels.push_back({kids, 0, built, std::move(path)});  // `top` is stale from here
    }
  }
  return w.levels.empty();
}

bool IncrementalBuild::advanceAhead(int objects) {
  // The scope covers just this call and gathers into `kept`, which finish passes to
  // BuiltAhead::run.
  BuiltAhead::Scope keep(_work->kept);
  return advance(objects);
}

// Ends the build. It moves the result out, so it may be called only once, and it must be called
// even after advance returned true, since references and errors are dealt with here.
std::optional<BuiltObjects> IncrementalBuild::finish(std::string& error) {
  Work& w = *_work;
  BuiltAhead::run(w.kept);  // before the objects still to build, which come after them
  if (w.documentBad) {
    error = w.documentError;
    return std::nullopt;
  }
  while (!advance(1 << 30)) {
  }
  // Skipped after an error, because an object that could not be made would add a misleading "does
  // not resolve" for each reference to it.
  if (!w.ctx.failed()) w.ctx.resolve(w.out.roots);
  if (w.ctx.failed()) {
    error = w.ctx.errors();
    return std::nullopt;  // the partly built objects never woke; they simply go
  }
  return std::move(w.out);
}

// Takes over the objects. Without an engine they are destroyed on return, as `built` is passed by
// value.
void SceneBuilder::attach(Scene* scene, BuiltObjects built) {
  if (!Engine::exists()) {
    Engine::reportMissing(cat("SceneBuilder: cannot wake the objects of ", scene->name()));
    return;
  }
  scene->_settings = built.settings ? built.settings : JSONNode::object();
  // Handles instead of plain pointers, so that a root destroyed during the wakes below reads as
  // null. All roots join the scene before the first one wakes.
  std::vector<Ref<GameObject>> roots;
  for (auto& r : built.roots) {
    roots.emplace_back(r.get());
    scene->addRoot(std::move(r));
  }
  // Wakes in file order; an earlier object's awake may destroy a later one. What the wakes
  // store goes to disk in one transaction, as with starts.
  Prefs::SaveGroup saves;
  // Passes over roots that are gone, switched off, or already active because an earlier wake
  // reached them.
  for (auto& r : roots)
    if (GameObject* g = r.get(); g && g->activeSelf() && !g->activeInHierarchy()) Engine::current().lifecycle().activate(g);
}

}  // namespace engine
