#pragma once
// The unit of an amount ("coin", "coins") with the number formatter that shows it. Its JSON
// form holds the two names; the formatter is scene data.
#include <string>

#include "engine/reflect/Class.h"
#include "framework/core/NumberFormatter.h"

class Unit {
  TW_CLASS(Unit, void)
public:
  Unit() = default;
  virtual ~Unit() = default;
  Unit(const Unit&) = default;
  Unit& operator=(const Unit&) = default;

  const std::string& getName() const { return name; }
  const std::string& getNamePlural() const { return namePlural; }
  // The amount through the formatter, then a space and the singular name for exactly 1, the
  // plural otherwise, when withUnit is set.
  std::string getAmountString(float amount, bool withUnit);
  std::string getAmountString(int amount, bool withUnit);

  // Singular name.
  std::string name;
  // Plural name.
  std::string namePlural;
  // Shows the number; set in scenes, not stored.
  NumberFormatter formatter;
};
