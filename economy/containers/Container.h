#pragma once
// A reward waiting to be opened: an optional opening price, a hidden-content flag for mystery
// boxes, an order and a rarity for random selection, and whether the opener may offer to double
// it. ContainerOf<T> adds the content of one kind. Plain transferable objects.
#include <memory>

#include "economy/CommodityValue.h"
#include "economy/containers/CommonContainer.h"

class Container : public CommonContainer {
  TW_CLASS(Container, CommonContainer)
public:
  enum class State : int32_t { OPEN = 0, CLOSED = 1 };

  // OPEN or CLOSED.
  State state = State::OPEN;
  // Paid when the container is opened; null: free.
  std::shared_ptr<CommodityValue> price;
  // The content shows as a mystery until opened.
  bool contentHidden = false;
  // Weight in random selection; read as 1 when 0 or below.
  float rarity = 0;
  // Position in ordered selection.
  int order = 0;
  // The opener may offer to double the content.
  bool canBeDoubled = false;

  CommodityValue* getPrice() const override { return price.get(); }
  bool isOpen() const override { return state == State::OPEN; }
  bool isContentHidden() const override { return contentHidden; }
  void setContentHidden(bool hidden) override { contentHidden = hidden; }
  int getOrder() const override { return order; }
  float getRarity() const override { return rarity > 0 ? rarity : 1.0f; }
  bool getCanBeDoubled() const override { return canBeDoubled; }
  // Pays a non-zero price with dialogs, then opens; a refused payment leaves it as it was.
  bool open() override;
  void close() override { state = State::CLOSED; }

  CommodityValue* _price() const { return price.get(); }
  void _price(std::shared_ptr<CommodityValue> p) { price = std::move(p); }
  bool _contentHidden() const { return contentHidden; }
  void setOrder(int o) { order = o; }
  void setRarity(float r) { rarity = r; }
  void setCanBeDoubled(bool on) { canBeDoubled = on; }

protected:
  // Whether the price is one to pay: set, naming a commodity, not 0.
  bool hasPriceToPay() const;
};

// A container of one kind of content.
template <class T>
class ContainerOf : public Container {
public:
  ContainerOf() = default;
  explicit ContainerOf(std::shared_ptr<T> c) : content(std::move(c)) {}

  // What the container gives.
  std::shared_ptr<T> content;

  std::shared_ptr<void> getContentObject() override { return getContent(); }
  // The content; null when there is none.
  virtual std::shared_ptr<T> getContent() { return content; }
  // Stores the content; returns the container.
  ContainerOf& setContent(std::shared_ptr<T> c) {
    content = std::move(c);
    return *this;
  }
};
