#pragma once
// A text setting: the control opens an input box prefilled with the value; an OK stores the
// typed text under the key and shows it.
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "ui/MessageBox.h"
#include "ui/MessageBoxView.h"
#include "ui/SettingsButton.h"

class StringModifyButton : public SettingsButton {
  TW_CLASS(StringModifyButton, SettingsButton)
public:
  void start() override;
  // Opens the input box (bound to the control).
  void userWantsToSetValue();
  // The input box's result: OK takes the typed text.
  void setValueResult(MessageBox::Result result);

  static std::string getSelectedString(std::string_view key, std::string_view defaultValue);
  static void setSelectedString(std::string_view key, std::string_view value);

  std::string stringValue;                // the current text
  std::string defaultStringValue;         // the text when nothing is stored
  engine::Ref<engine::Text> stringDisplay;  // shows the value (optional)
  MessageBoxView setStringDialog;         // the input box

private:
  void updateDisplay();
  engine::Subscription _resultListener;  // on the dialog's result event
};
