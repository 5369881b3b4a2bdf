#pragma once
// The mix bus: a tree of groups under "Master", each with a volume in dB that may be
// exposed under a parameter name ("MusicVolume") for code to set. A group's gain is its
// own times its parents'; -80 dB and below is silence (settings use -800 for off).
// There is one mixer, `AudioMixer::main()`; the mixing thread reads it, so every call
// here is thread-safe.
//
// Resource file (JSON), the root being Master:
//   {"name": "Master", "volume": 0, "parameter": "MasterVolume",
//    "children": [{"name": "Music", "volume": -3, "parameter": "MusicVolume"},
//                 {"name": "SFX", "children": [...]}]}
// "volume" defaults to 0 dB; "parameter" and "children" are optional; names are unique.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/JSON.h"

namespace engine {

class AudioMixer {
public:
  // The mixer that audio sources route through.
  static AudioMixer& main();

  // Replaces every group by those of a content JSON file, unless it is the file loaded last
  // (parameter values then stay). False, with an error log, for a missing or bad file; the
  // groups are then unchanged.
  bool load(std::string_view path);
  // Replaces every group by the tree in `root`; false with `error` set and nothing changed.
  bool loadJSON(const JSONNode& root, std::string& error);
  // Back to a lone Master group at 0 dB with no parameters.
  void reset();

  // Adds a group below `parent` with its volume; false when the name is taken or the parent unknown.
  bool addGroup(const std::string& name, const std::string& parent = "Master", float volumeDb = 0);
  // Exposes a group's volume under `parameter`; false when the group is unknown, already
  // exposed, or the name is in use.
  bool exposeVolume(const std::string& parameter, const std::string& group);
  bool hasGroup(std::string_view name) const;

  // Sets an exposed volume in dB; false for an unknown name.
  bool setFloat(std::string_view parameter, float dB);
  // The exposed volume's current value in dB; false for an unknown name.
  bool getFloat(std::string_view parameter, float& out) const;
  // Returns the exposed volume to the value the group was made with; false for an unknown name.
  bool clearFloat(std::string_view parameter);

  // The linear gain a group applies, its parents included; Master for an unknown or empty name.
  float groupGain(std::string_view group) const;
  // dB to linear gain: 0 at -80 dB and below, at most +20 dB.
  static float decibelsToGain(float dB);

  // For the mixing engine: a group's index (Master, 0, for unknown names), and every
  // group's gain by index together with a number that changes whenever the groups do.
  int groupIndex(std::string_view group) const;
  uint64_t groupGains(std::vector<float>& out) const;

  // A lone Master group; sources only ever route through main().
  AudioMixer();

private:
  struct Group {
    std::string name;
    int parent;             // index, -1 for Master
    float baseDb;           // the volume it was made with
    float db;               // the volume now
    std::string parameter;  // exposed name, or empty
  };
  int find(std::string_view name) const;
  int findParameter(std::string_view parameter) const;
  float gainOf(int index) const;
  bool addFrom(const JSONNode& node, int parent, std::vector<Group>& out, std::string& error) const;

  // Every change of a group's volume or of the tree drops the kept gains.
  void volumesChanged() { _gainsKept = false; }

  mutable std::mutex _lock;
  std::vector<Group> _groups;
  std::string _loadedPath;
  uint64_t _version = 1;
  // The mixing engine asks for every gain each frame; they change only when a volume does.
  mutable std::vector<float> _gains;
  mutable bool _gainsKept = false;
};

}  // namespace engine
