#pragma once
// The level-details singleton form, under the rule of framework/core/Singleton.h: it registers
// at construction in the slot of T as well as in LevelDetailsBase's (the last one constructed
// wins) and clears both when it goes with its scene. T::i() answers the typed instance;
// LevelDetailsBase::i() the base one. One per level scene, as LevelDetailsBase.
#include "framework/core/Singleton.h"
#include "gameplay/levels/LevelDetailsBase.h"

template <class T>
class SingletonLevelDetailsBase : public LevelDetailsBase, public SingletonForm<T> {
public:
  SingletonLevelDetailsBase() { SingletonForm<T>::registerSingleton(this); }
  ~SingletonLevelDetailsBase() override { SingletonForm<T>::clearSingleton(this); }

  using SingletonForm<T>::i;
  using SingletonForm<T>::hasInstance;
  using SingletonForm<T>::mInstance;

protected:
  // A class that overrides it runs this first.
  void onDestroy() override {
    SingletonForm<T>::clearSingleton(this);
    LevelDetailsBase::onDestroy();
  }
};
