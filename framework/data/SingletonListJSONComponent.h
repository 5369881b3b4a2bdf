#pragma once
// The singleton form of the list data component, under the rule of framework/core/Singleton.h:
// registered at construction (the last constructed wins), not cleared at destruction. A store
// names ListJSONComponent as its base in TW_CLASS.
// The singleton slot names classes through the registry.
#include "engine/reflect/TypeInfo.h"
#include "framework/core/Singleton.h"
#include "framework/data/ListJSONComponent.h"

template <class T>
class SingletonListJSONComponent : public ListJSONComponent, public SingletonForm<T> {
public:
  SingletonListJSONComponent() { this->registerSingleton(this); }
};
