#pragma once
// The singleton form of the preference bundle: the constructor registers the object in the
// slot of T (the last constructed wins) and destruction leaves the slot alone, under the rule of
// framework/core/Singleton.h. A bundle names PrefsBundle as its base in TW_CLASS.
#include "framework/core/Singleton.h"
#include "framework/data/PrefsBundle.h"

template <class T>
class SingletonPrefsBundle : public PrefsBundle, public SingletonForm<T> {
public:
  SingletonPrefsBundle() { this->registerSingleton(this); }
};
