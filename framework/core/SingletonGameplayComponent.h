#pragma once
// The gameplay-component singleton form: registers at construction, clears the slot when the
// registered object is destroyed (the rule of framework/core/Singleton.h). A class names
// GameplayComponent as its base in TW_CLASS.
#include "contracts/RunBehaviours.h"
#include "framework/core/Singleton.h"

template <class T>
class SingletonGameplayComponent : public GameplayComponent, public SingletonForm<T> {
public:
  SingletonGameplayComponent() { this->registerSingleton(this); }
  ~SingletonGameplayComponent() override { this->clearSingleton(this); }

protected:
  void onDestroy() override { this->clearSingleton(this); }
};
