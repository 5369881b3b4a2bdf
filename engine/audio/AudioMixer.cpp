/*
 * Keeps a tree of volume groups as a flat vector in which a parent sits before its children, with
 * Master at index 0. Loading builds a whole new tree aside and swaps it in under the lock; the
 * setters change one group in place. Changes to volumes or to the tree drop the kept gains, and
 * groupGains works them out again when next asked. Changes to the tree also raise the version,
 * since indices handed out earlier may then mean other groups.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/SceneBuilder.h"

namespace engine {

AudioMixer& AudioMixer::main() {
  static AudioMixer mixer;
  return mixer;
}

AudioMixer::AudioMixer() { _groups.push_back({"Master", -1, 0, 0, {}}); }

void AudioMixer::reset() {
  std::lock_guard<std::mutex> g(_lock);
  _groups.assign(1, Group{"Master", -1, 0, 0, {}});
  _loadedPath.clear();
  ++_version;
  volumesChanged();
}

bool AudioMixer::load(std::string_view path) {
  {
    // This lock ends with the block because loadJSON takes the same mutex, which is not recursive.
    // The test for an empty path keeps load("") from succeeding before any file was loaded.
    std::lock_guard<std::mutex> g(_lock);
    if (!_loadedPath.empty() && _loadedPath == path) return true;
  }
  std::string error;
  auto doc = SceneBuilder::readJSON(path, error);
  if (!doc) {
    Log::error(cat("AudioMixer: ", error));
    return false;
  }
  if (!loadJSON(*doc, error)) {
    Log::error(cat("AudioMixer: ", path, ": ", error));
    return false;
  }
  std::lock_guard<std::mutex> g(_lock);
  // Set only now, since loadJSON clears the path: a tree that came from elsewhere must not pass
  // for the file loaded last.
  _loadedPath = std::string(path);
  return true;
}

// Appends the node, then its children, depth first: Master 0, Music 1, a child of Music 2, SFX 3.
// On failure `out` is left half filled, so it must be a scratch list.
bool AudioMixer::addFrom(const JSONNode& node, int parent, std::vector<Group>& out, std::string& error) const {
  if (!node.isObject()) {
    error = "a group must be an object";
    return false;
  }
  JSONNode name = node.get("name");
  if (!name.isString() || name.stringValue().empty()) {
    error = "a group needs a name";
    return false;
  }
  const std::string& n = name.stringValue();
  if (parent < 0 && n != "Master") {
    error = cat("the root group must be Master, not ", n);
    return false;
  }
  for (const Group& g : out)
    if (g.name == n) {
      error = cat("group ", n, " appears twice");
      return false;
    }
  Group g{n, parent, 0, 0, {}};
  if (node.has("volume")) {
    JSONNode v = node.get("volume");
    if (!v.isNumber()) {
      error = cat("group ", n, ": volume must be a number of dB");
      return false;
    }
    g.baseDb = g.db = float(v.floatValue());
  }
  if (node.has("parameter")) {
    JSONNode p = node.get("parameter");
    if (!p.isString() || p.stringValue().empty()) {
      error = cat("group ", n, ": parameter must be a name");
      return false;
    }
    for (const Group& o : out)
      if (o.parameter == p.stringValue()) {
        error = cat("parameter ", p.stringValue(), " is exposed twice");
        return false;
      }
    g.parameter = p.stringValue();
  }
  // The position push_back is about to give this group; its children store it as their parent.
  int index = int(out.size());
  out.push_back(std::move(g));
  if (node.has("children")) {
    JSONNode children = node.get("children");
    if (!children.isArray()) {
      error = cat("group ", n, ": children must be an array");
      return false;
    }
    for (const JSONNode& c : children.elements())
      if (!addFrom(c, index, out, error)) return false;
  }
  return true;
}

bool AudioMixer::loadJSON(const JSONNode& root, std::string& error) {
  std::vector<Group> groups;
  if (!addFrom(root, -1, groups, error)) return false;
  std::lock_guard<std::mutex> g(_lock);
  _groups = std::move(groups);
  _loadedPath.clear();
  ++_version;
  volumesChanged();
  return true;
}

// Takes no lock: callers hold _lock already, and locking again would deadlock.
int AudioMixer::find(std::string_view name) const {
  for (size_t i = 0; i < _groups.size(); ++i)
    if (_groups[i].name == name) return int(i);
  return -1;
}

int AudioMixer::findParameter(std::string_view parameter) const {
  // Unexposed groups have an empty parameter, so an empty name would otherwise match the first of
  // them.
  if (parameter.empty()) return -1;
  for (size_t i = 0; i < _groups.size(); ++i)
    if (_groups[i].parameter == parameter) return int(i);
  return -1;
}

bool AudioMixer::addGroup(const std::string& name, const std::string& parent, float volumeDb) {
  std::lock_guard<std::mutex> g(_lock);
  int p = find(parent);
  if (name.empty() || p < 0 || find(name) >= 0) return false;
  // Appending keeps existing indices valid and puts the group after its parent, as gainOf needs.
  _groups.push_back({name, p, volumeDb, volumeDb, {}});
  ++_version;
  volumesChanged();
  return true;
}

bool AudioMixer::exposeVolume(const std::string& parameter, const std::string& group) {
  std::lock_guard<std::mutex> g(_lock);
  int i = find(group);
  if (i < 0 || parameter.empty() || !_groups[size_t(i)].parameter.empty() || findParameter(parameter) >= 0) return false;
  _groups[size_t(i)].parameter = parameter;
  return true;
}

bool AudioMixer::hasGroup(std::string_view name) const {
  std::lock_guard<std::mutex> g(_lock);
  return find(name) >= 0;
}

bool AudioMixer::setFloat(std::string_view parameter, float dB) {
  std::lock_guard<std::mutex> g(_lock);
  int i = findParameter(parameter);
  if (i < 0) return false;
  // Stored as given; limits apply only in decibelsToGain, so after setting 30 getFloat returns 30
  // while the gain is that of 20 dB. Indices stay valid, so the version does too.
  _groups[size_t(i)].db = dB;
  volumesChanged();
  return true;
}

bool AudioMixer::getFloat(std::string_view parameter, float& out) const {
  std::lock_guard<std::mutex> g(_lock);
  int i = findParameter(parameter);
  if (i < 0) return false;
  out = _groups[size_t(i)].db;
  return true;
}

bool AudioMixer::clearFloat(std::string_view parameter) {
  std::lock_guard<std::mutex> g(_lock);
  int i = findParameter(parameter);
  if (i < 0) return false;
  _groups[size_t(i)].db = _groups[size_t(i)].baseDb;
  volumesChanged();
  return true;
}

float AudioMixer::decibelsToGain(float dB) {
  if (!(dB > -80.0f)) return 0.0f;  // NaN is silent too
  // 20 dB gives 10, 0 dB gives 1, -20 dB gives 0.1.
  return std::pow(10.0f, std::min(dB, 20.0f) / 20.0f);
}

// Multiplies gains up to Master: -3 dB under -6 dB gives about 0.708 × 0.501 = 0.355. The limits
// hold per group, so nested boosts can pass 20 dB together.
float AudioMixer::gainOf(int index) const {
  float gain = 1.0f;
  // Parents always come before their children, so the walk ends.
  for (int i = index; i >= 0; i = _groups[size_t(i)].parent) gain *= decibelsToGain(_groups[size_t(i)].db);
  return gain;
}

float AudioMixer::groupGain(std::string_view group) const {
  std::lock_guard<std::mutex> g(_lock);
  // An unknown name's -1 becomes 0, which is always there: the constructor, reset and loadJSON
  // each leave a Master.
  return gainOf(std::max(find(group), 0));
}

int AudioMixer::groupIndex(std::string_view group) const {
  std::lock_guard<std::mutex> g(_lock);
  return std::max(find(group), 0);
}

uint64_t AudioMixer::groupGains(std::vector<float>& out) const {
  std::lock_guard<std::mutex> g(_lock);
  if (!_gainsKept) {
    _gains.resize(_groups.size());
    for (size_t i = 0; i < _groups.size(); ++i) _gains[i] = gainOf(int(i));
    _gainsKept = true;
  }
  // Copied out so the caller can use the gains without the lock; the version is read under the
  // same lock and so belongs to them.
  out.assign(_gains.begin(), _gains.end());
  return _version;
}

}  // namespace engine
