#pragma once
// Tells what the player still misses for the next thing the sinks offer, or that something is
// affordable now, or that nothing is on offer.
#include <memory>
#include <string>

#include "economy/CommodityValue.h"
#include "economy/sinks/CommoditySinks.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "ui/anim/UIAnimation.h"

class CommoditySinksMissingValueText : public engine::Behaviour {
  TW_CLASS(CommoditySinksMissingValueText, engine::Behaviour)
public:
  engine::Ref<CommoditySinks> sinks;
  engine::Ref<engine::Text> text;
  // "${value}" (the missing value with unit) and "${unit}" (the sink's unit name) are filled.
  std::string missingTemplate;
  // "${unit}" is the affordable sink's unit name.
  std::string notMissingTemplate;
  std::string notAvailableText;
  engine::Color missingColor = engine::Color::white();
  engine::Color notMissingColor = engine::Color::white();
  engine::Color notAvailableColor = engine::Color::white();
  // Runs only while something is affordable; optional.
  engine::Ref<UIAnimation> availabilityAnimation;
  // Only prices in this commodity count; null: any.
  engine::Ref<Commodity> limitCommodityTo;

  void onEnable() override;
  // Writes the text and its colour and switches the animation.
  void updateText();
  // The text alone, with its colour and whether something is affordable now.
  std::string getText(engine::Color* color = nullptr, bool* available = nullptr);
  // Some sink is affordable now.
  bool isEnough();
  // What is still missing for the cheapest sink the player cannot pay; none when something is
  // affordable or nothing is on offer.
  std::shared_ptr<CommodityValue> getMissingValue(CommoditySink** forSink = nullptr);
};
