#pragma once
// A commodity class with one static instance: the last constructed wins.
#include "economy/Commodity.h"
#include "framework/core/Singleton.h"

template <class T>
class SingletonStaticCommodity : public Commodity, public SingletonForm<T> {
public:
  SingletonStaticCommodity() { this->registerSingleton(this); }
};
