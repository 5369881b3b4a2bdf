#pragma once
// What choosers, openers and views of rewards see of any container.
#include <memory>

#include "engine/reflect/Class.h"

class CommodityValue;

class CommonContainer {
  TW_CLASS(CommonContainer, void)
public:
  virtual ~CommonContainer() = default;

  // The content, type-erased (each kind also gives it typed).
  virtual std::shared_ptr<void> getContentObject() = 0;
  // The opening price; null when free.
  virtual CommodityValue* getPrice() const = 0;
  virtual bool isOpen() const = 0;
  virtual bool isContentHidden() const = 0;
  virtual void setContentHidden(bool hidden) = 0;
  virtual int getOrder() const = 0;
  virtual float getRarity() const = 0;
  virtual bool getCanBeDoubled() const = 0;
  // Pays the price and opens; false when refused.
  virtual bool open() = 0;
  virtual void close() = 0;
};
