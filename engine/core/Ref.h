#pragma once
// A checked handle to an object (or to an interface that an object implements). It tests
// as absent once the object is destroyed; it never dangles.
#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  // From an object that is a T.
  template <class U>
    requires std::is_convertible_v<U*, T*> && std::is_base_of_v<Object, U>
  Ref(U* p) : _ptr(p), _life(p ? p->life() : nullptr) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : _ptr(o.rawPointer()), _life(o.lifeBlock()) {}

  // For interfaces that are not objects: the object behind them and its interface pointer.
  static Ref fromParts(T* p, const Object* owner) {
    Ref r;
    if (p && owner) {
      r._ptr = p;
      r._life = owner->life();
    }
    return r;
  }
  // A handle to the object if it is a T.
  static Ref cast(Object* o) {
    if (T* p = dynamic_cast<T*>(o)) return fromParts(p, o);
    return {};
  }

  // The object, or null when there is none or it was destroyed.
  T* get() const { return (_life && _life->object) ? _ptr : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  // Whether the handle was ever set (a destroyed target still counts).
  bool wasSet() const { return _life != nullptr; }
  void reset() {
    _ptr = nullptr;
    _life.reset();
  }

  template <class U>
  bool operator==(const Ref<U>& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }

  T* rawPointer() const { return _ptr; }
  const std::shared_ptr<ObjectLife>& lifeBlock() const { return _life; }

private:
  T* _ptr = nullptr;
  std::shared_ptr<ObjectLife> _life;
};

}  // namespace engine
