#pragma once
// A currency class with one static instance (energy, XP): the last constructed wins.
#include "economy/Currency.h"
#include "framework/core/Singleton.h"

template <class T>
class SingletonCurrency : public Currency, public SingletonForm<T> {
public:
  SingletonCurrency() { this->registerSingleton(this); }
};
