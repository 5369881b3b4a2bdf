/*
 * Finds no bad word in whatever text it gets; filterString hands back an unchanged copy.
 */
#include "services/WordFilter.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(WordFilter) {}

bool WordFilter::containsBadWords(const std::string& /*text*/) const { return false; }

bool WordFilter::filterString(const std::string& from, std::string& filtered) const {
  filtered = from;
  return false;
}
