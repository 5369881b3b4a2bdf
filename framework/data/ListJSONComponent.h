#pragma once
// A data component whose document keeps a list: an array of item objects under itemRootName
// ("items"), with optional "defaultItemFields" merged into every item when the document is read.
// Other top-level keys are kept.
#include "framework/data/JSONComponent.h"

class ListJSONComponent : public JSONComponent {
  TW_CLASS(ListJSONComponent, JSONComponent)
public:
  // The id key of an item object.
  static constexpr const char* ITEM_ID_FIELDKEY = "id";
  // The document key of the default fields.
  static constexpr const char* ITEM_DEFAULT_FIELDS_FIELDKEY = "defaultItemFields";

  // The document key of the item array; empty for none.
  std::string itemRootName = "items";
  // The item array inside the document (the same array, not a copy); empty when there is none.
  engine::JSONNode jsonItems;

  // The array under itemRootName, put there when missing and asked to; empty (logged) when
  // missing, or when the key holds something else.
  engine::JSONNode getItemArrayJSONObject(bool createIfNotFound);
  // Merges "defaultItemFields" into every item: a field the item lacks is added; objects merge
  // recursively; arrays merge by index; any other default value that is not null replaces the
  // item's (so a plain default overrides every item).
  void mergeDefaultFieldsIfNeeded();
  // Elements of jsonItems.
  size_t Length() const { return jsonItems.isArray() ? jsonItems.size() : 0; }

  // The plain read, then the item array (created unless requireFile) and the default fields.
  void readFromLocalStorage() override;
  // An empty document holding an empty item array, written now when `immediately`, else at the
  // next per-frame step.
  void clear(bool immediately) override;
};
