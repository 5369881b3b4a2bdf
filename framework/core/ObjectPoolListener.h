#pragma once
// Implemented by a component that needs to know when the object pool hands its object out or
// takes it back.
class ObjectPoolListener {
public:
  virtual ~ObjectPoolListener() = default;
  // The object was just handed out.
  virtual void OnPoolSpawn() = 0;
  // The object is being given back.
  virtual void OnPoolDeSpawn() = 0;
};
