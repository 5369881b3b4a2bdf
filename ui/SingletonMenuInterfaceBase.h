#pragma once
// A menu base with one static instance per derived class T: the last one constructed wins.
// Derived classes name MenuInterfaceBase in TW_CLASS.
#include "engine/core/Ref.h"
#include "ui/MenuInterfaceBase.h"

template <class T>
class SingletonMenuInterfaceBase : public MenuInterfaceBase {
public:
  // The object is not a T yet while this runs, so the slot keeps the base and casts on reading.
  SingletonMenuInterfaceBase() { slot() = engine::Ref<MenuInterfaceBase>(this); }
  // The instance of T, or null.
  static T* i() { return dynamic_cast<T*>(slot().get()); }

private:
  static engine::Ref<MenuInterfaceBase>& slot() {
    static engine::Ref<MenuInterfaceBase> instance;
    return instance;
  }
};
