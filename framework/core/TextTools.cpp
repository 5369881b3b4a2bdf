/*
 * Builds one readable list from a field of JSON records: getStrings takes one text from each
 * record and join puts the separators between them.
 */
#include "framework/core/TextTools.h"

std::string TextTools::join(const std::vector<std::string>& texts) {
  std::string out;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i == 0) out += texts[i];
    else if (i + 1 == texts.size()) out += " and " + texts[i];
    else out += " ," + texts[i];
  }
  return out;
}

std::string TextTools::getStrings(const std::vector<engine::JSONNode>& itemData, std::string_view fieldName) {
  std::vector<std::string> texts;
  texts.reserve(itemData.size());
  for (const auto& data : itemData) {
    // A record that is not an object, or whose field is not a string, still adds an empty text, so
    // two such records give " and ".
    engine::JSONNode v = data.isObject() ? data.get(fieldName) : engine::JSONNode();
    texts.push_back(v.isString() ? v.stringValue() : std::string());
  }
  return join(texts);
}

std::string TextTools::getTitleStrings(const std::vector<engine::JSONNode>& itemData) {
  return getStrings(itemData, "title");
}
