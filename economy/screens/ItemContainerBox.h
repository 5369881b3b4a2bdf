#pragma once
// A box of rows made from templates, such as the missions dialog's list.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class ItemContainerBox : public engine::Behaviour {
  TW_CLASS(ItemContainerBox, engine::Behaviour)
public:
  // Parent of the rows; the box's own object when unset.
  engine::Ref<engine::GameObject> itemsRoot;
  // The row template used when addItem is given none.
  engine::Ref<engine::GameObject> itemProto;
  // Rows left in the scene are removed at creation.
  bool clearOnAwake = false;

  void awake() override;
  // A new row from the template (or itemProto); null without either.
  engine::GameObject* addItem(engine::GameObject* rowTemplate = nullptr);
  // The new row's component of the asked class; null when the row lacks it.
  template <class Row>
  Row* addItem(engine::GameObject* rowTemplate = nullptr) {
    engine::GameObject* row = addItem(rowTemplate);
    return row ? row->getComponent<Row>() : nullptr;
  }
  void removeAllItems();
};
