#pragma once
// The singleton form of the data component: the constructor registers the object in the slot
// of T (the last constructed wins) and destruction leaves the slot alone, under the rule of
// framework/core/Singleton.h. A store names JSONComponent as its base in TW_CLASS.
// The singleton slot names classes through the registry.
#include "engine/reflect/TypeInfo.h"
#include "framework/core/Singleton.h"
#include "framework/data/JSONComponent.h"

template <class T>
class SingletonJSONComponent : public JSONComponent, public SingletonForm<T> {
public:
  SingletonJSONComponent() { this->registerSingleton(this); }
};
