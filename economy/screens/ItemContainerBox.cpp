/*
 * Fills a parent object with rows cloned from a template and empties it again. Both operations
 * look up the root for themselves, falling back to the box's own object, so they work even before
 * awake has run.
 */
#include "economy/screens/ItemContainerBox.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"
#include "framework/core/TransformExtension.h"

TW_REGISTER(ItemContainerBox) {
  r.field("itemsRoot", &ItemContainerBox::itemsRoot);
  r.field("itemProto", &ItemContainerBox::itemProto);
  r.field("clearOnAwake", &ItemContainerBox::clearOnAwake);
  r.method("removeAllItems", &ItemContainerBox::removeAllItems);
}

void ItemContainerBox::awake() {
  if (!itemsRoot.get()) itemsRoot = engine::Ref<engine::GameObject>(gameObject());
  if (clearOnAwake) removeAllItems();
}

engine::GameObject* ItemContainerBox::addItem(engine::GameObject* rowTemplate) {
  engine::GameObject* proto = rowTemplate ? rowTemplate : itemProto.get();
  engine::GameObject* root = itemsRoot.get() ? itemsRoot.get() : gameObject();
  if (!proto) return nullptr;
  // Activated after cloning, so a template kept inactive in the scene still gives an active row.
  engine::GameObject* row = TransformExtension::instantiateAtOrigo(proto, root);
  row->setActive(true);
  return row;
}

void ItemContainerBox::removeAllItems() {
  engine::GameObject* root = itemsRoot.get() ? itemsRoot.get() : gameObject();
  // Walks from the last child down, because detaching a row shifts the indexes of the children
  // after it.
  for (int i = root->transform()->childCount() - 1; i >= 0; --i) {
    engine::GameObject* row = root->transform()->getChild(i)->gameObject();
    // The template may sit inside the box; it stays.
    if (row == itemProto.get()) continue;
    // Detached before destroy, so the row leaves the child list at once.
    row->transform()->setParent(nullptr, false);
    engine::Object::destroy(row);
  }
}
