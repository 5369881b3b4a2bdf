#pragma once
// A menu base with one static instance per derived class T, under the rule of
// framework/core/Singleton.h: the last one constructed wins, and its destruction empties the
// slot. Derived classes name MenuInterfaceBase in TW_CLASS; one that overrides onDestroy runs
// this one first.
#include "framework/core/Singleton.h"
#include "ui/MenuInterfaceBase.h"

template <class T>
class SingletonMenuInterfaceBase : public MenuInterfaceBase, public SingletonForm<T> {
public:
  SingletonMenuInterfaceBase() { this->registerSingleton(this); }
  ~SingletonMenuInterfaceBase() override { this->clearSingleton(this); }

  void onDestroy() override { this->clearSingleton(this); }
};
