#pragma once
// The level-details singleton form: registers at construction in the slot of T (the last one
// constructed wins). T::i() answers the typed instance; LevelDetailsBase::i() the base one.
#include "framework/core/Singleton.h"
#include "gameplay/levels/LevelDetailsBase.h"

template <class T>
class SingletonLevelDetailsBase : public LevelDetailsBase, public SingletonForm<T> {
public:
  SingletonLevelDetailsBase() { this->registerSingleton(this); }

  using SingletonForm<T>::i;
  using SingletonForm<T>::hasInstance;
};
