/*
 * Shows a star total taken from the level manager at each update. Without a text or a manager the
 * old text stays, so a later enable or call must fill it.
 */
#include "gameplay/levels/LevelStarsView.h"

#include "engine/reflect/Registry.h"
#include "gameplay/levels/LevelManager.h"

TW_REGISTER(LevelStarsView) {
  r.field("textField", &LevelStarsView::textField);
  r.field("group", &LevelStarsView::group);
  r.method("updateStars", &LevelStarsView::updateStars);
}

void LevelStarsView::updateStars() {
  engine::Text* t = textField.get();
  LevelManager* levels = LevelManager::i();
  if (!t || !levels) return;
  t->setText(std::to_string(group.empty() ? levels->GetTotalStars() : levels->GetTotalStarsForGroup(group)));
}
