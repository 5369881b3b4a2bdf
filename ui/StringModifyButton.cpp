/*
 * Keeps a text value, its on-screen display and a stored preference together, with a dialog as the
 * editor. A press puts the current text into the dialog and opens it; the dialog's result event
 * then leads to setValueResult, which stores and shows the answer. The listener is attached at the
 * first press and kept for later ones.
 */
#include "ui/StringModifyButton.h"

#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(StringModifyButton) {
  r.field("stringValue", &StringModifyButton::stringValue);
  r.field("defaultStringValue", &StringModifyButton::defaultStringValue);
  r.field("stringDisplay", &StringModifyButton::stringDisplay);
  r.field("setStringDialog", &StringModifyButton::setStringDialog);
  r.method("userWantsToSetValue", &StringModifyButton::userWantsToSetValue);
}

std::string StringModifyButton::getSelectedString(std::string_view key, std::string_view defaultValue) {
  return Prefs::getString(key, defaultValue);
}

void StringModifyButton::setSelectedString(std::string_view key, std::string_view value) { Prefs::setString(key, value); }

void StringModifyButton::start() {
  // The scene's own text is shown first and stays when the selection is not remembered; otherwise
  // the stored text or the default replaces it.
  updateDisplay();
  if (!rememberSelection) return;
  stringValue = getSelectedString(rememberSelectionKey, defaultStringValue);
  updateDisplay();
}

void StringModifyButton::updateDisplay() {
  if (Text* t = stringDisplay.get()) t->setText(stringValue);
}

void StringModifyButton::userWantsToSetValue() {
  setStringDialog.defaultInputText = stringValue;
  if (!_resultListener) {
    // The dialog's result comes back here; clones of the view share this event.
    if (!setStringDialog.readyCallback) setStringDialog.readyCallback = std::make_shared<MessageBox::ResultEvent>();
    // The listener holds a Ref and checks it, so a result that finds no button is dropped.
    Ref<StringModifyButton> self(this);
    _resultListener = setStringDialog.readyCallback->addListener([self](MessageBox::Result r) {
      if (auto* b = self.get()) b->setValueResult(r);
    });
  }
  setStringDialog.open();
}

void StringModifyButton::setValueResult(MessageBox::Result result) {
  if (result != MessageBox::Result::OK) return;
  // With no message box instance the old text stays and is stored again.
  if (MessageBox::hasInstance()) stringValue = MessageBox::i()->getLastInputText();
  setSelectedString(rememberSelectionKey, stringValue);
  updateDisplay();
  if (includeInAnalytics) reportChange("StringModifyButton", nullptr);
}
