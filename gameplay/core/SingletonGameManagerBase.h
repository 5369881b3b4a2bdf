#pragma once
// The singleton form over the game manager: registers at construction in the slot of T (the
// rule of framework/core/Singleton.h). GameManagerBase keeps its own static i as well; no game
// class uses this form. A class names GameManagerBase as its base in TW_CLASS.
#include "framework/core/Singleton.h"
#include "gameplay/core/GameManagerBase.h"

template <class T>
class SingletonGameManagerBase : public GameManagerBase, public SingletonForm<T> {
public:
  SingletonGameManagerBase() { this->registerSingleton(this); }
  using SingletonForm<T>::i;
  using SingletonForm<T>::hasInstance;
};
