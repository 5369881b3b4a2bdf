/*
 * Filters typed text, keeps the result in _text and mirrors it to the display. Each frame while
 * focused, update() takes Backspace and typed text; append() checks each character with accepts()
 * and hands the grown string to assign(), where setText() and backspace() also end up. assign()
 * applies the limit, refreshes the display and then raises onValueChanged. The content type is
 * checked for typed text only, so strings set from code may hold other characters.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace engine {

TW_REGISTER(InputField) {
  r.field("textComponent", &InputField::textComponent);
  r.field("placeholder", &InputField::placeholder);
  r.field("characterLimit", &InputField::characterLimit);
  r.field("contentType", &InputField::contentType);
  r.field("readOnly", &InputField::readOnly);
  // Writing this property raises no onValueChanged, unlike the setText method below.
  r.property("text", &InputField::text, &InputField::setTextWithoutNotify);
  r.field("onValueChanged", &InputField::onValueChanged);
  r.field("onEndEdit", &InputField::onEndEdit);
  r.method("setText", &InputField::setText);
  r.method("activateInputField", &InputField::activateInputField);
  r.method("deactivateInputField", &InputField::deactivateInputField);
}

namespace {
// Splits UTF-8 into code points with their bytes; bad bytes are skipped.
template <class F>
void eachCodepoint(const std::string& s, F&& fn) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      ++i;
      continue;
    }
    uint32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
    bool ok = true;
    for (size_t k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (ok) fn(cp, s.substr(i, len));
    // After a bad sequence only one byte is skipped, so a valid character starting inside it is
    // still found.
    i += ok ? len : 1;
  }
}

size_t codepointCount(const std::string& s) {
  size_t n = 0;
  eachCodepoint(s, [&](uint32_t, const std::string&) { ++n; });
  return n;
}

std::string cutToLimit(const std::string& s, int limit) {
  if (limit <= 0) return s;
  std::string out;
  size_t n = 0;
  eachCodepoint(s, [&](uint32_t, const std::string& bytes) {
    // Counts code points, not bytes, so a multi-byte character is never split.
    if (n++ < size_t(limit)) out += bytes;
  });
  return out;
}

bool isDigit(uint32_t c) { return c >= '0' && c <= '9'; }
bool isLetter(uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

bool InputField::accepts(const std::string& cur, uint32_t c) const {
  // Control characters are refused for every content type, so Return or Tab adds nothing to the
  // text.
  if (c < 0x20 || c == 0x7F) return false;
  switch (contentType) {
    case ContentType::IntegerNumber: return isDigit(c) || (c == '-' && cur.empty());
    case ContentType::DecimalNumber:
      return isDigit(c) || (c == '-' && cur.empty()) || (c == '.' && cur.find('.') == std::string::npos);
    case ContentType::Alphanumeric: return isDigit(c) || isLetter(c);
    case ContentType::Pin: return isDigit(c);
    case ContentType::Name: return isLetter(c) || c == ' ' || c == '\'' || c == '-' || c >= 0x80;
    case ContentType::EmailAddress:
      return isDigit(c) || isLetter(c) || (c == '@' && cur.find('@') == std::string::npos) ||
             std::string_view("!#$%&'*+-/=?^_`{|}~.").find(char(c)) != std::string_view::npos;
    default: return true;
  }
}

void InputField::setText(std::string t) { assign(std::move(t), true); }
void InputField::setTextWithoutNotify(std::string t) { assign(std::move(t), false); }

void InputField::assign(std::string t, bool notify) {
  // Cut before comparing: with limit 3 and text "abc", setting "abcd" gives "abc" again and raises
  // no event.
  t = cutToLimit(t, characterLimit);
  if (t == _text) {
    refreshDisplay();
    return;
  }
  _text = std::move(t);
  refreshDisplay();
  if (notify) onValueChanged.invoke(_text);
}

void InputField::append(const std::string& utf8) {
  std::string next = _text;
  size_t count = codepointCount(next);
  eachCodepoint(utf8, [&](uint32_t cp, const std::string& bytes) {
    if (characterLimit > 0 && count >= size_t(characterLimit)) return;
    // Checked against the text built so far, not _text: typing "1.2.3" at once into an empty
    // DecimalNumber field gives "1.23". One call raises at most one onValueChanged.
    if (!accepts(next, cp)) return;
    next += bytes;
    ++count;
  });
  assign(std::move(next), true);
}

void InputField::backspace() {
  if (_text.empty()) return;
  // Steps back over UTF-8 continuation bytes to the lead byte, so a whole code point goes: 61 C3
  // A9 becomes 61.
  size_t i = _text.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(_text[i]) >> 6) == 2) --i;
  assign(_text.substr(0, i), true);
}

void InputField::refreshDisplay() {
  if (Text* t = textComponent.get()) {
    if (contentType == ContentType::Password) t->setText(std::string(codepointCount(_text), asteriskChar));
    else t->setText(_text);
  }
  if (Graphic* p = placeholder.get())
    if (p->gameObject()) p->gameObject()->setActive(_text.empty());
}

void InputField::activateInputField() {
  if (!isActiveAndEnabled() || !isInteractable()) return;
  _focused = true;
}

void InputField::deactivateInputField() {
  if (!_focused) return;
  // Cleared before the event, so a nested or repeated call returns early and onEndEdit is raised
  // once per edit.
  _focused = false;
  onEndEdit.invoke(_text);
}

void InputField::onEnable() {
  Selectable::onEnable();
  refreshDisplay();
}

void InputField::onDisable() {
  deactivateInputField();
  Selectable::onDisable();
}

void InputField::onSelect(BaseEventData& e) {
  Selectable::onSelect(e);
  activateInputField();
}

void InputField::onDeselect(BaseEventData& e) {
  deactivateInputField();
  Selectable::onDeselect(e);
}

void InputField::update() {
  Selectable::update();
  if (!_focused) return;
  if (!readOnly) {
    if (Input::keyPressed(KeyCode::Backspace)) backspace();
    if (!Input::textEntered().empty()) append(Input::textEntered());
  }
  // Handled after typing, so onEndEdit carries this frame's characters.
  if (Input::keyPressed(KeyCode::Return)) {
    deactivateInputField();
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
      es->setSelectedGameObject(nullptr);
  }
}

}  // namespace engine
