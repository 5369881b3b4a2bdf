#pragma once
// The singleton form over the game manager, under the rule of framework/core/Singleton.h: it
// registers at construction in the slot of T as well as in GameManagerBase's, and clears T's
// slot at destruction as GameManagerBase clears its own. No game class uses this form. A class
// names GameManagerBase as its base in TW_CLASS.
#include "framework/core/Singleton.h"
#include "gameplay/core/GameManagerBase.h"

template <class T>
class SingletonGameManagerBase : public GameManagerBase, public SingletonForm<T> {
public:
  SingletonGameManagerBase() { SingletonForm<T>::registerSingleton(this); }
  ~SingletonGameManagerBase() override { SingletonForm<T>::clearSingleton(this); }
  using SingletonForm<T>::i;
  using SingletonForm<T>::hasInstance;
  using SingletonForm<T>::mInstance;

  // A manager that overrides it runs this first.
  void onDestroy() override {
    SingletonForm<T>::clearSingleton(this);
    GameManagerBase::onDestroy();
  }
};
