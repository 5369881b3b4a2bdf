#pragma once
// A one-line text entry. Selecting it (a press on it) focuses it; while focused it takes the
// frame's typed text, Backspace deletes the last character and Return ends the edit. Typed
// characters are checked against the content type and the character limit. The text shows
// in textComponent (masked for passwords) and the placeholder shows while it is empty.
#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;

class InputField : public Selectable {
  TW_CLASS(InputField, Selectable)
public:
  enum class ContentType { Standard, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin };

  Ref<Text> textComponent;        // where the text shows
  Ref<Graphic> placeholder;       // shown while the text is empty
  int characterLimit = 0;         // most characters (0: no limit)
  ContentType contentType = ContentType::Standard;  // which characters are accepted
  bool readOnly = false;          // focusable but not editable
  char asteriskChar = '*';        // shown for each character of a password
  Event<std::string> onValueChanged;  // raised with the text after each change
  Event<std::string> onEndEdit;       // raised with the text when editing ends

  const std::string& text() const { return _text; }
  // Sets the text (cut to the limit), raising onValueChanged when it changed.
  void setText(std::string t);
  void setTextWithoutNotify(std::string t);
  bool isFocused() const { return _focused; }
  void activateInputField();
  void deactivateInputField();

  void onEnable() override;
  void onDisable() override;
  void update() override;
  void onSelect(BaseEventData& e) override;
  void onDeselect(BaseEventData& e) override;

private:
  bool accepts(const std::string& current, uint32_t codepoint) const;
  void append(const std::string& utf8);
  void backspace();
  void refreshDisplay();
  void assign(std::string t, bool notify);

  std::string _text;
  bool _focused = false;
};

}  // namespace engine
