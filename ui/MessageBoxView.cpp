/*
 * Turns a view's raw texts into final ones, hands the view to the scene's box for queueing, and
 * registers which fields scene files and outside documents may fill. The path is modifier first,
 * then final texts, then the box, which clones the view. The order matters because the modifier
 * may replace the raw texts that the final ones are made from. Changes made to a view after
 * opening leave the queued clone alone, except for the result event, which both share.
 */
#include "ui/MessageBoxView.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransfer.h"
#include "framework/data/JSONTransferrable.h"
#include "ui/MessageBoxViewModifier.h"

using engine::Log;

// The event exists from the start, so listeners can be added without a null test.
MessageBoxView::MessageBoxView() : readyCallback(std::make_shared<MessageBox::ResultEvent>()) {}

std::shared_ptr<MessageBoxView> MessageBoxView::open() { return queueOnBox(false); }

std::shared_ptr<MessageBoxView> MessageBoxView::openFirst() { return queueOnBox(true); }

// A final text that is already set wins over the raw one, so the results of fillTemplates or
// setFinalTitle survive opening. The same holds when a view is opened again: its final texts stay
// from the first time unless they are emptied or filled anew.
std::shared_ptr<MessageBoxView> MessageBoxView::queueOnBox(bool first) {
  modifyIfNeeded();
  // Unlike the two contents, the title gets no line break conversion.
  if (finalTitle.empty()) finalTitle = title;
  if (finalContent.empty()) finalContent = StringTemplate::activateLineBreaks(content);
  if (finalSmallContent.empty()) finalSmallContent = StringTemplate::activateLineBreaks(smallContent);
  MessageBox* box = MessageBox::i();
  if (!box) {
    Log::error("MessageBoxView: no MessageBox in the scene; \"" + finalTitle + "\" is not shown");
    return nullptr;
  }
  // The returned clone, not this view, is what MessageBox::withdraw expects.
  return first ? box->openFirst(*this) : box->open(*this);
}

// Runs the modifier before reading the raw texts, so the placeholders of a replaced text are
// filled too. Final texts are overwritten here, and each call starts again from the raw texts, so
// a second call does not build on the first one's replacements.
void MessageBoxView::fill(const StringTemplate::Replaces& pairs) {
  modifyIfNeeded();
  finalTitle = StringTemplate::fill(title, pairs);
  // Line breaks come after filling, so a literal "\n" inside an inserted value also becomes a
  // break.
  finalContent = StringTemplate::activateLineBreaks(StringTemplate::fill(content, pairs));
  finalSmallContent = StringTemplate::activateLineBreaks(StringTemplate::fill(smallContent, pairs));
}

void MessageBoxView::fillTemplates(std::string_view key1, std::string_view value1) {
  fill({{std::string(key1), std::string(value1)}});
}

void MessageBoxView::fillTemplates(std::string_view key1, std::string_view value1, std::string_view key2,
                                   std::string_view value2) {
  StringTemplate::Replaces r;
  r[std::string(key2)] = value2;
  r[std::string(key1)] = value1;  // a key given twice keeps the first pair's value
  fill(r);
}

void MessageBoxView::fillTemplates(std::string_view key1, std::string_view value1, std::string_view key2,
                                   std::string_view value2, std::string_view key3, std::string_view value3) {
  // Written in reverse so that the earliest pair wins: keys a, b, b with values 1, 2, 3 leave b at
  // 2.
  StringTemplate::Replaces r;
  r[std::string(key3)] = value3;
  r[std::string(key2)] = value2;
  r[std::string(key1)] = value1;
  fill(r);
}

// Clones queued earlier hold the old event and still report to its listeners; only later clones
// get this one.
void MessageBoxView::setCallback(std::function<void(MessageBox::Result)> listener) {
  readyCallback = std::make_shared<MessageBox::ResultEvent>();
  readyCallback->addPermanentListener(std::move(listener));
}

// Sprite and path exclude each other, so each setter empties the other field.
void MessageBoxView::setImage(std::shared_ptr<engine::Sprite> sprite) {
  image = std::move(sprite);
  dynamicImage.clear();
}

void MessageBoxView::setImage(const std::string& path) {
  image.reset();
  dynamicImage = path;
}

void MessageBoxView::clearImage() {
  image.reset();
  dynamicImage.clear();
}

// Only stores the text; the box's instantiateObjectFromPool flag decides whether it is read as a
// pool id or a template path.
void MessageBoxView::setInstantiateObject(const std::string& pathOrPoolId) { instantiateObject = pathOrPoolId; }

// A zero amount leaves the field untouched: 50 followed by 0 still holds 50. Use clearValueDisplay
// to remove an amount.
void MessageBoxView::setValueDisplay(const Value& value) {
  if (value.getAmount() != 0.0f) commodityValue = std::make_shared<Value>(&value);
}

void MessageBoxView::setValueDisplay2(const Value& value) {
  if (value.getAmount() != 0.0f) commodityValue2 = std::make_shared<Value>(&value);
}

// Not virtual: a derived view is cloned as a plain MessageBoxView with the base fields only.
std::shared_ptr<MessageBoxView> MessageBoxView::clone() const {
  auto view = std::make_shared<MessageBoxView>();
  copyTo(*view);
  return view;
}

// A new field must be added here by hand, or clones shown by the box will carry its default.
MessageBoxView& MessageBoxView::copyTo(MessageBoxView& target) const {
  target.mood = mood;
  target.boxType = boxType;
  target.title = title;
  target.content = content;
  target.smallContent = smallContent;
  target.image = image;
  target.dynamicImage = dynamicImage;
  target.showSpeechBubble = showSpeechBubble;
  target.instantiateObject = instantiateObject;
  target.instantiateObjectSizeMultiply = instantiateObjectSizeMultiply;
  target.characterImage = characterImage;
  // Amounts are owned per view; a missing one becomes an empty value.
  target.commodityValue = std::make_shared<Value>(commodityValue.get());
  // After a copy neither amount pointer is null, so a null test on a clone cannot tell that no
  // amount was given.
  target.commodityValue2 = std::make_shared<Value>(commodityValue2.get());
  target.commodityValueTemplate = commodityValueTemplate;
  target.openSoundFx = openSoundFx;
  target.customButtons = customButtons;
  target.customButtonIcons = customButtonIcons;
  target.closeXButtonVisible = closeXButtonVisible;
  target.callbackOnlyOnOK = callbackOnlyOnOK;
  target.showButtonsDelay = showButtonsDelay;
  target.defaultInputText = defaultInputText;
  target.maxInputChars = maxInputChars;
  target.showToggleButton = showToggleButton;
  target.defaultToggleButtonState = defaultToggleButtonState;
  target.toggleButtonInfo = toggleButtonInfo;
  target.finalTitle = finalTitle;
  target.finalContent = finalContent;
  target.finalSmallContent = finalSmallContent;
  // Shared, not copied: a listener added to the original's event after opening also hears the
  // clone's result.
  target.readyCallback = readyCallback;
  target.includeInAnalytics = includeInAnalytics;
  target.analyticsId = analyticsId;
  // The modifier stays behind, so a copy is never modified again.
  target.modified = modifier.get() != nullptr;
  target.modifyOnlyOnce = modifyOnlyOnce;
  return target;
}

void MessageBoxView::modifyIfNeeded() {
  MessageBoxViewModifier* m = modifier.get();
  if (!m || (modifyOnlyOnce && modified)) return;
  m->modify(*this);
  // Set after the call, so the flag ends true even if modify overwrites this view's fields.
  modified = true;
}

// Empty texts in the other view keep the current ones, but type, mood and event are taken even at
// their defaults, which drops this view's own listeners. Final texts stay as they are, so this
// must run before they are made.
void MessageBoxView::modifyWith(const MessageBoxView& other) {
  if (!other.title.empty()) title = other.title;
  if (!other.content.empty()) content = other.content;
  boxType = other.boxType;
  mood = other.mood;
  readyCallback = other.readyCallback;
}

// Outside documents fill only the text, number, flag and price fields; the shown object's
// template and the modifier pick scene content and so come from scene data alone.
TW_REGISTER(MessageBoxView) {
  r.field("mood", &MessageBoxView::mood).transfer();
  r.field("type", &MessageBoxView::boxType).transfer();
  r.field("title", &MessageBoxView::title).transfer();
  r.field("content", &MessageBoxView::content).transfer();
  r.field("smallContent", &MessageBoxView::smallContent).transfer();
  r.field("customButtons", &MessageBoxView::customButtons).transfer();
  r.field("customButtonIcons", &MessageBoxView::customButtonIcons).transfer();
  r.field("closeXButtonVisible", &MessageBoxView::closeXButtonVisible).transfer();
  // Outside documents cannot set the sprite itself; they name a picture by path.
  r.field("image", &MessageBoxView::image);
  r.field("dynamicImage", &MessageBoxView::dynamicImage).transfer();
  r.field("characterImage", &MessageBoxView::characterImage);
  r.field("showSpeechBubble", &MessageBoxView::showSpeechBubble).transfer();
  r.field("instantiateObject", &MessageBoxView::instantiateObject);
  r.field("instantiateObjectSizeMultiply", &MessageBoxView::instantiateObjectSizeMultiply).transfer();
  r.field("commodityValue", &MessageBoxView::commodityValue).transfer();
  r.field("commodityValue2", &MessageBoxView::commodityValue2).transfer();
  r.field("commodityValueTemplate", &MessageBoxView::commodityValueTemplate).transfer();
  r.field("openSoundFx", &MessageBoxView::openSoundFx).transfer();
  r.field("callbackOnlyOnOK", &MessageBoxView::callbackOnlyOnOK).transfer();
  r.field("showButtonsDelay", &MessageBoxView::showButtonsDelay).transfer();
  r.field("defaultInputText", &MessageBoxView::defaultInputText).transfer();
  r.field("maxInputChars", &MessageBoxView::maxInputChars).transfer();
  r.field("showToggleButton", &MessageBoxView::showToggleButton).transfer();
  r.field("defaultToggleButtonState", &MessageBoxView::defaultToggleButtonState).transfer();
  r.field("toggleButtonInfo", &MessageBoxView::toggleButtonInfo).transfer();
  r.field("includeInAnalytics", &MessageBoxView::includeInAnalytics).transfer();
  r.field("analyticsId", &MessageBoxView::analyticsId).transfer();
  r.field("modifier", &MessageBoxView::modifier);
  r.field("modifyOnlyOnce", &MessageBoxView::modifyOnlyOnce).transfer();
  // Working state of a single view, filled by neither scene files nor outside documents.
  r.field("modified", &MessageBoxView::modified).notScene();
  r.field("finalTitle", &MessageBoxView::finalTitle).notScene();
  r.field("finalContent", &MessageBoxView::finalContent).notScene();
  r.field("finalSmallContent", &MessageBoxView::finalSmallContent).notScene();
  // Scene files wire listeners to the result; outside documents never do.
  r.field("readyCallback", &MessageBoxView::readyCallback);
  // Goes through setImage and so also drops a sprite, while the dynamicImage field writes the path
  // alone.
  r.property("_imageFromResources", &MessageBoxView::_imageFromResources, &MessageBoxView::setImageFromResources)
      .transfer()
      .notScene();
}
TW_TRANSFERRABLE(MessageBoxView);
