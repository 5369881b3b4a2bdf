#pragma once
// One registered field or property of one component, read and written as a few floats, for
// animation curves and tweens. Transform's pose goes straight to its setters; any other
// class goes through the registry (FieldInfo get/set) with a reused JSON value.
//
// Channels by kind: Float, Double, Int, Bool 1; Vector2 2; Vector3 3; Vector4 and Color 4
// (r g b a); Quaternion 3, as Euler angles in degrees (x y z).
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/json/JSON.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

// How many float channels an animated value of this kind has (0: not animatable).
int propertyChannelCount(FieldKind kind);

class Component;
class GameObject;
class Transform;

class PropertyAccess {
public:
  static constexpr int maxChannels = 4;

  // Binds to `property` of `component`; false with `error` when the class has no such
  // field or its kind cannot be driven.
  bool bind(Component* component, std::string_view property, std::string& error);
  // The first component of the object whose class has `property` of one of the kinds
  // accepted by `accept` (null accepts any drivable kind).
  bool bindFirst(GameObject* object, std::string_view property, bool (*accept)(FieldKind), std::string& error);
  void clear();

  // Whether bound and the component still lives.
  bool alive() const { return _component.get() != nullptr; }
  Component* component() const { return _component.get(); }
  FieldKind kind() const { return _kind; }
  int channels() const { return _channels; }
  // Index of a channel name ("x", "y", "z", "w", "r", "g", "b", "a"); -1 when it has none.
  int channelIndex(std::string_view name) const;

  // Reads every channel into out[0..channels()); false when the target is gone.
  bool read(float* out) const;
  // Writes every channel from in[0..channels()).
  bool write(const float* in);

private:
  enum class Direct { None, LocalPosition, LocalRotation, LocalScale };
  Ref<Component> _component;
  const FieldInfo* _field = nullptr;
  void* _self = nullptr;
  Direct _direct = Direct::None;
  FieldKind _kind = FieldKind::Other;
  int _channels = 0;
  JSONNode _scratch;  // reused value for FieldInfo::set
  std::string _error;
};

}  // namespace engine
