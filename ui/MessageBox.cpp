/*
 * Shows message views one after another in a single reusable box. Opening clones a view into the
 * queue, and showNextInQueue takes the front one once the box is inactive and no other dialog
 * makes it wait; show then sets up the widgets for it. A button handler reads the inputs, reports
 * the choice, copies the callback, disposes of the view and only then invokes the callback. Since
 * dispose already starts the next view, anything needed from the old one must be copied first. The
 * object's active state doubles as the record of whether a view is on screen.
 */
#include "ui/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "audio/SoundFXManager.h"
#include "contracts/Economy.h"
#include "contracts/Installed.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"
#include "framework/core/ObjectPooler.h"
#include "framework/core/SpriteTools.h"
#include "framework/core/StringTemplate.h"
#include "framework/core/TransformExtension.h"
#include "framework/data/JSONTransfer.h"
#include "services/Analytics.h"
#include "services/WordFilter.h"
#include "ui/MessageBoxView.h"
#include "ui/ModalDialogs.h"
#include "ui/UIImages.h"
#include "ui/parallax/PlacementReference.h"

using namespace engine;


namespace {

// Many parts of the box are optional, so a null object is simply passed over.
void setActive(GameObject* go, bool on) {
  if (go) go->setActive(on);
}

// For component references: switches the object that carries the component. Callers with a
// GameObject reference pass its get() to the overload above.
template <class C>
void setActive(const Ref<C>& c, bool on) {
  if (C* p = c.get()) p->gameObject()->setActive(on);
}

// Default stream formatting drops trailing zeros: 5.0 becomes "5" and 2.5 stays "2.5".
std::string amountText(float amount) {
  std::ostringstream s;
  s << amount;
  return s.str();
}

}  // namespace

// show compares a slot's index with the number of the view's mood, so the order of these slots
// matters.
MessageBox::MessageBox() : moodRoots(5) {}
MessageBox::~MessageBox() = default;

void MessageBox::awake() { setUp(); }

// Runs at creation and again before each show, so references set after creation still count;
// each step happens once.
void MessageBox::setUp() {
  // The designed size is read before sizeImageArea overwrites these same preferred values; from
  // then on it serves as the upper limit for images.
  if (!imageLayoutElement.get() && images.get()) {
    if (GameObject* area = images->gameObject()->parent()) {
      imageLayoutElement = Ref<LayoutElement>(area->getComponent<LayoutElement>());
      if (LayoutElement* le = imageLayoutElement.get())
        maxImageSize = Vector2(le->preferredWidthValue, le->preferredHeightValue);
    }
  }
  // showObject later overwrites this height, so measuring twice would compound the factor: 100 at
  // 1.5 becomes 150, and a second measurement would lead to 225.
  if (!_slotMeasured && instantiateObjectUIPlacement.get()) {
    _slotMeasured = true;
    originalInstantiateObjectUISize = instantiateObjectUIPlacement->minHeightValue;
  }
  // The spacer stands in for a button row while that row is held back by the delay. It is built
  // inactive and sized when needed.
  if (!showButtonsSpacer.get() && modeSwitch.get()) {
    GameObject* spacer = GameObject::create("ShowButtonsSpacer", modeSwitch.get());
    RectTransform* rt = spacer->addComponent<RectTransform>();
    TransformExtension::resetLocal(spacer->transform(), true);
    rt->setSizeDelta(Vector2(100, 0));
    showButtonsSpacer = Ref<RectTransform>(rt);
    spacer->setActive(false);
  }
}

// The returned clone, not the view passed in, is the handle that withdraw recognises.
std::shared_ptr<MessageBoxView> MessageBox::open(const MessageBoxView& view) {
  auto queued = view.clone();
  views.push_back(queued);
  showNextInQueue();
  return queued;
}

// Goes ahead of the waiting views but doesn't interrupt the one on screen, since the queue
// advances only while the box is inactive.
std::shared_ptr<MessageBoxView> MessageBox::openFirst(const MessageBoxView& view) {
  auto queued = view.clone();
  views.push_front(queued);
  showNextInQueue();
  return queued;
}

bool MessageBox::isOpen() const { return gameObject()->activeSelf(); }

void MessageBox::showNextInQueue() {
  // show activates the object, which ends the loop after one view; only silent views make it go
  // round again.
  while (!gameObject()->activeSelf() && !views.empty()) {
    // Another dialog is open: the queue waits for its turn.
    if (ModalDialogs::mustWait(gameObject())) {
      // The turn may come after this box is destroyed, hence the checked reference. The retry
      // tests all conditions again, so another wait is possible.
      Ref<MessageBox> self(this);
      ModalDialogs::waitForTurn(gameObject(), [self] {
        if (MessageBox* box = self.get()) box->showNextInQueue();
      });
      return;
    }
    auto next = views.front();
    views.pop_front();
    // A silent view is dropped when its turn comes, without a result.
    if (next->boxType == Type::SILENT) continue;
    _current = next;
    show(*next);
  }
}

// Removes a view without invoking its callback, whether it is on screen or still queued. False
// means it was null, already finished or not from this box.
bool MessageBox::withdraw(const std::shared_ptr<MessageBoxView>& queued) {
  if (!queued) return false;
  if (_current == queued && gameObject()->activeSelf()) {
    dispose();
    return true;
  }
  auto it = std::find(views.begin(), views.end(), queued);
  if (it == views.end()) return false;
  views.erase(it);
  // With nothing left to show, the box gives up its place among the waiting dialogs.
  if (views.empty()) ModalDialogs::withdraw(gameObject());
  return true;
}

void MessageBox::show(const MessageBoxView& view) {
  setUp();
  // Switches off the optional parts left by the previous view, so the code below mostly has to
  // turn on what this view uses.
  clear();
  gameObject()->setActive(true);

  if (Text* t = title.get()) {
    t->gameObject()->setActive(true);
    t->setText(view.finalTitle);
  }
  // An empty text hides its object, so the previous view's words don't remain.
  for (auto [text, value] : {std::pair{content.get(), &view.finalContent}, {smallContent.get(), &view.finalSmallContent}}) {
    if (!text) continue;
    text->gameObject()->setActive(!value->empty());
    if (!value->empty()) text->setText(*value);
  }

  // The area is sized after each change of sprites because sizeImageArea measures the first sprite
  // of the set.
  if (UIImages* set = images.get()) {
    if (view.image) {
      set->setAsOneSprite(view.image);
      sizeImageArea();
    }
    if (!view.dynamicImage.empty()) {
      set->loadFromRecources(view.dynamicImage);
      sizeImageArea();
    }
  }
  if (view.characterImage && characterImage.get()) {
    characterImage->sprite = view.characterImage;
    setActive(characterRoot.get(), true);
  }
  if (GameObject* bubble = speechBubble.get()) bubble->setActive(view.showSpeechBubble);

  showObject(view);

  showAmount(valueDisplay.get(), view.commodityValue.get(), view.commodityValueTemplate);
  showAmount(valueDisplay2.get(), view.commodityValue2.get(), view.commodityValueTemplate);

  // Mood 2 leaves only slot 2 active; a mood without a slot turns them all off.
  for (size_t i = 0; i < moodRoots.size(); ++i) setActive(moodRoots[i].get(), int(i) == int(view.mood));

  if (view.showToggleButton) {
    if (Toggle* toggle = toggleButton.get()) {
      setActive(toggleButtonRoot.get(), true);
      toggle->setIsOnWithoutNotify(view.defaultToggleButtonState);
      if (Text* info = toggleButtonInfo.get()) info->setText(view.toggleButtonInfo);
    } else {
      setActive(toggleButtonRoot.get(), false);
    }
  }

  // An empty id means the answer isn't reported. Rows that offer a real choice take the view's id,
  // while a plain OK row leaves it empty.
  analyticsId.clear();
  const std::string viewAnalytics = view.includeInAnalytics ? view.analyticsId : std::string();
  switch (view.boxType) {
    case Type::OK_CANCEL: selectRow(okCancelRoot.get()); analyticsId = viewAnalytics; break;
    case Type::YES_NO: selectRow(yesNoRoot.get()); analyticsId = viewAnalytics; break;
    case Type::YES_LATER: selectRow(yesLaterRoot.get()); analyticsId = viewAnalytics; break;
    case Type::CONTINUE_CANCEL_INVERT: selectRow(continueCancelInvertRoot.get()); analyticsId = viewAnalytics; break;
    case Type::INPUT:
      selectRow(inputRoot.get());
      setActive(inputfieldRoot.get(), true);
      // Preset so that the result is the default text even when no input field is there to be
      // read.
      lastInputText = view.defaultInputText;
      if (InputField* field = input.get()) {
        field->characterLimit = view.maxInputChars;
        field->setTextWithoutNotify(view.defaultInputText);
      }
      break;
    case Type::CUSTOM:
    case Type::CUSTOM_LONG:
      selectRow(view.boxType == Type::CUSTOM ? customRoot.get() : customLongRoot.get());
      labelButtons(view.boxType == Type::CUSTOM ? customButtons : customLongButtons, view.customButtons);
      // One custom button is no choice, so reporting starts at two.
      if (view.customButtons.size() > 1) analyticsId = viewAnalytics;
      break;
    case Type::CUSTOM_OK:
      selectRow(customOkRoot.get());
      if (!view.customButtons.empty() && customOkRoot.get())
        if (Text* label = customOkRoot->getComponentInChildren<Text>(true)) label->setText(view.customButtons[0]);
      if (Image* icon = customOkIcon.get()) {
        bool has = !view.customButtonIcons.empty() && !view.customButtonIcons[0].empty();
        icon->gameObject()->setActive(has);
        if (has) icon->sprite = SpriteTools::getSpriteFromResources(view.customButtonIcons[0]);
      }
      break;
    default: selectRow(okRoot.get()); break;
  }
  if (GameObject* closeX = closeXRoot.get()) {
    closeX->setActive(view.closeXButtonVisible);
    // A visible close button adds a second way to answer, so even a plain OK box is reported.
    if (view.closeXButtonVisible && view.includeInAnalytics) analyticsId = view.analyticsId;
  }

  readyCallback = view.readyCallback;
  callBackOnlyOnOK = view.callbackOnlyOnOK;

  // The delay depends on the slider: without one, the buttons are usable at once whatever the view
  // asks.
  if (Slider* slider = showButtonsDelaySlider.get()) {
    showButtonsDelay = view.showButtonsDelay;
    if (showButtonsDelay > 0) {
      slider->setValueWithoutNotify(0);
      slider->gameObject()->setActive(true);
      setActive(showButtonsSpacer, true);
      delayedButtonsRoot = {};
      // Finds the row that selectRow left active, so this must follow the switch above. The spacer
      // was activated just before and has to be excluded.
      if (GameObject* rows = modeSwitch.get())
        for (size_t i = 0; i < rows->childCount(); ++i)
          if (rows->child(i)->activeSelf() && rows->child(i) != (showButtonsSpacer.get() ? showButtonsSpacer->gameObject() : nullptr)) {
            delayedButtonsRoot = Ref<GameObject>(rows->child(i));
            break;
          }
      if (GameObject* row = delayedButtonsRoot.get()) {
        row->setActive(false);
        RectTransform* rowRect = row->getComponent<RectTransform>();
        // The spacer takes the row's size so that the layout keeps room for the buttons while they
        // are hidden.
        if (rowRect && showButtonsSpacer.get()) showButtonsSpacer->setSizeDelta(rowRect->sizeDelta());
      }
    } else {
      slider->gameObject()->setActive(false);
    }
  }

  // Starting point for both the button delay in update and the reading time sent with the choice.
  lastOpenTime = Time::realtimeSinceStartup();

  if (SoundFXManager::hasInstance()) {
    if (openSoundFxPlayDelay != 0) SoundFXManager::i()->delayedPlay(view.openSoundFx, openSoundFxPlayDelay);
    else SoundFXManager::i()->play(view.openSoundFx);
  }
}

void MessageBox::showObject(const MessageBoxView& view) {
  if (view.instantiateObject.empty()) return;
  PlacementReference* placement = instantiateObjectPlacement.get();
  // A template copy gets no parent when a placement will take it; otherwise it is made under the
  // box itself.
  GameObject* made = instantiateObjectFromPool ? ObjectPooler::getObject(view.instantiateObject)
                                               : instantiateTemplate(view.instantiateObject, placement ? nullptr : gameObject());
  if (!made) return;
  setActive(instantiateObjectSpacer.get(), true);
  // Remembered so that clear can hand the object back when the view ends.
  instantiateObjectPoolReference = Ref<GameObject>(made);
  if (LayoutElement* slot = instantiateObjectUIPlacement.get()) {
    // Always scaled from the measured original, so factors don't build up: 120 at 1.5 gives 180,
    // and the next view at 1 gives 120 again.
    slot->preferredHeightValue = originalInstantiateObjectUISize * view.instantiateObjectSizeMultiply;
    slot->minHeightValue = originalInstantiateObjectUISize * view.instantiateObjectSizeMultiply;
  }
  // The placement box fits the object to its bounds, times the view's factor.
  if (placement) placement->setPlacementFor(made, view.instantiateObjectSizeMultiply);
}

void MessageBox::sizeImageArea() {
  UIImages* set = images.get();
  std::shared_ptr<Sprite> first = set ? set->firstSprite() : nullptr;
  // Without a sprite the area stays hidden, as clear left it.
  if (!first) return;
  Rect r = first->rect();
  if (LayoutElement* le = imageLayoutElement.get()) {
    // Each side is capped on its own. With a correction of 0.5 and a limit of 300 by 120, a 400 by
    // 300 sprite gets 200 by 120.
    le->preferredWidthValue = std::min(r.width * imageSizeCorrection, maxImageSize.x);
    le->preferredHeightValue = std::min(r.height * imageSizeCorrection, maxImageSize.y);
  }
  setActive(set->gameObject()->parent(), true);
}

void MessageBox::showAmount(Text* display, const Value* value, const std::string& templ) {
  if (!display) return;
  // A missing value and a zero amount are treated alike: the display is hidden.
  bool shown = value && value->getAmount() != 0.0f;
  display->gameObject()->setActive(shown);
  if (!shown) return;
  // An amount display on the text's object shows the amount with its unit and icon; a bare text
  // takes the amount through the template's "amount" placeholder.
  contracts::Economy* economy = contracts::get<contracts::Economy>();
  if (economy && economy->showValue(display->gameObject(), *value, templ)) return;
  // An empty template stands for the bare amount, so 5 is shown as "5".
  display->setText(StringTemplate::fill(templ.empty() ? std::string("${amount}") : templ, "amount",
                                          amountText(value->getAmount())));
}

void MessageBox::selectRow(GameObject* row) {
  GameObject* rows = modeSwitch.get();
  // Without a common parent the other rows can't be found, so this one is only switched on.
  if (!rows) {
    setActive(row, true);
    return;
  }
  GameObject* spacer = showButtonsSpacer.get() ? showButtonsSpacer->gameObject() : nullptr;
  // A null row turns every other child off. The spacer is skipped because its state belongs to the
  // button delay.
  for (size_t i = 0; i < rows->childCount(); ++i)
    if (rows->child(i) != spacer) rows->child(i)->setActive(rows->child(i) == row);
}

void MessageBox::labelButtons(const std::vector<Ref<GameObject>>& buttons, const std::vector<std::string>& labels) {
  // Surplus buttons are hidden: three buttons with two labels leave the third inactive. Labels
  // beyond the last button are ignored.
  for (size_t i = 0; i < buttons.size(); ++i) {
    GameObject* button = buttons[i].get();
    if (!button) continue;
    button->setActive(i < labels.size());
    if (i < labels.size())
      if (Text* label = button->getComponentInChildren<Text>(true)) label->setText(labels[i]);
  }
}

// Resets widgets only; the queue, the current view, the callback and the active state are left
// alone, so show can call it as well as dispose.
void MessageBox::clear() {
  if (UIImages* set = images.get()) {
    set->clearSprites();
    setActive(set->gameObject()->parent(), false);
  }
  setActive(characterRoot.get(), false);
  setActive(inputfieldRoot.get(), false);
  setActive(toggleButtonRoot.get(), false);
  setActive(instantiateObjectSpacer.get(), false);
  setActive(speechBubble.get(), false);
  analyticsId.clear();
  if (GameObject* shown = instantiateObjectPoolReference.get()) ObjectPooler::returnObject(shown);
  // Forgetting the reference keeps the next clear from returning the same object twice.
  instantiateObjectPoolReference = {};
  setActive(valueDisplay, false);
  setActive(valueDisplay2, false);
}

void MessageBox::dispose() {
  clear();
  _current.reset();
  // Must come before the queue call, which does nothing while the box is active. When dispose
  // returns, the next view may already be on screen.
  gameObject()->setActive(false);
  showNextInQueue();
}

void MessageBox::update() {
  if (showButtonsDelay <= 0) return;
  // Progress from 0 to 1: with a delay of 2 seconds, half a second after opening gives 0.25.
  double p = (Time::realtimeSinceStartup() - lastOpenTime) / showButtonsDelay;
  if (p < 1) {
    if (Slider* slider = showButtonsDelaySlider.get()) slider->setValueWithoutNotify(float(p));
    return;
  }
  // Zero makes later updates return at once, so the row is brought back a single time.
  showButtonsDelay = 0;
  if (Slider* slider = showButtonsDelaySlider.get()) slider->gameObject()->setActive(false);
  setActive(showButtonsSpacer, false);
  setActive(delayedButtonsRoot.get(), true);
  delayedButtonsRoot = {};
}

// Stores what the user entered. False means the text was rejected and the box already disposed of,
// so the caller must stop without invoking the callback.
bool MessageBox::handleInputs(bool verify) {
  InputField* field = input.get();
  // The field's visibility tells whether this view asks for text; otherwise lastInputText is left
  // as it was.
  if (field && field->gameObject()->activeInHierarchy()) {
    const std::string text = field->text();
    if (verify && !text.empty() && WordFilter::hasInstance() && WordFilter::i()->containsBadWords(text)) {
      dispose();
      field->setTextWithoutNotify("");
      if (Analytics::hasInstance()) Analytics::i()->customEvent("UserTriedToInputBadWord");
      if (inputFailedMessage) inputFailedMessage->open();
      return false;
    }
    lastInputText = text;
  }
  Toggle* toggle = toggleButton.get();
  // A hidden toggle isn't read, so the last stored position survives views that don't show one.
  if (toggle && toggle->gameObject()->activeInHierarchy()) lastToggleButtonPosition = toggle->isOn();
  return true;
}

// Has to run before dispose, because clear empties the id and the next view restarts the reading
// time.
void MessageBox::raiseChoice(const std::string& selection) {
  if (analyticsId.empty() || !Analytics::hasInstance()) return;
  Analytics::i()->customEvent(analyticsId, "Selection", selection, "ReadTime", getReadTime());
}

void MessageBox::OnOkPressed() {
  if (!handleInputs(true)) return;
  raiseChoice("OK_Yes");
  // Copied because dispose may show the next view, and show overwrites readyCallback with that
  // view's own.
  auto event = readyCallback;
  dispose();
  if (event) event->invoke(Result::OK);
}

void MessageBox::OnCancelPressed() {
  // The result can be ignored: without verification nothing is rejected, so cancelling always goes
  // through.
  handleInputs(false);
  raiseChoice("Cancel_No");
  auto event = readyCallback;
  bool onlyOk = callBackOnlyOnOK;
  dispose();
  if (event && !onlyOk) event->invoke(Result::CANCEL);
}

void MessageBox::OnCustomButtonPressed(int index) {
  // Only button 0 has its text checked; the others accept it as it stands.
  if (!handleInputs(index == 0)) return;
  raiseChoice(cat("Button", index));
  auto event = readyCallback;
  bool onlyOk = callBackOnlyOnOK;
  dispose();
  // With the OK-only setting no custom button reports back, not even button 0.
  if (!event || onlyOk) return;
  // Index 1 gives CUSTOM2 and 2 gives CUSTOM3; 0 and any other index give CUSTOM1.
  event->invoke(index == 1 ? Result::CUSTOM2 : index == 2 ? Result::CUSTOM3 : Result::CUSTOM1);
}

// Rounds down in steps that widen with time, so reports fall into few distinct values: 0.87 gives
// 0.8, 2.6 gives 2.5 and 7.9 gives 7.5.
float MessageBox::readTimeFor(double t) {
  if (t < 1) return float(std::trunc(t * 10) / 10);
  if (t < 3) return float(std::trunc(t * 4) * 0.25);
  return float(std::trunc(t * 2) * 0.5);
}

float MessageBox::getReadTime() const {
  // Zero means that no view has been shown yet.
  if (lastOpenTime == 0) return 0;
  return readTimeFor(Time::realtimeSinceStartup() - lastOpenTime);
}

TW_REGISTER(MessageBox) {
  r.field("title", &MessageBox::title);
  r.field("content", &MessageBox::content);
  r.field("smallContent", &MessageBox::smallContent);
  r.field("speechBubble", &MessageBox::speechBubble);
  r.field("images", &MessageBox::images);
  r.field("imageSizeCorrection", &MessageBox::imageSizeCorrection);
  r.field("characterImage", &MessageBox::characterImage);
  r.field("characterRoot", &MessageBox::characterRoot);
  r.field("instantiateObjectPlacement", &MessageBox::instantiateObjectPlacement);
  r.field("instantiateObjectUIPlacement", &MessageBox::instantiateObjectUIPlacement);
  r.field("instantiateObjectSpacer", &MessageBox::instantiateObjectSpacer);
  r.field("instantiateObjectFromPool", &MessageBox::instantiateObjectFromPool);
  r.field("valueDisplay", &MessageBox::valueDisplay);
  r.field("valueDisplay2", &MessageBox::valueDisplay2);
  r.field("input", &MessageBox::input);
  r.field("toggleButton", &MessageBox::toggleButton);
  r.field("toggleButtonRoot", &MessageBox::toggleButtonRoot);
  r.field("toggleButtonInfo", &MessageBox::toggleButtonInfo);
  r.field("okRoot", &MessageBox::okRoot);
  r.field("okCancelRoot", &MessageBox::okCancelRoot);
  r.field("yesNoRoot", &MessageBox::yesNoRoot);
  r.field("yesLaterRoot", &MessageBox::yesLaterRoot);
  r.field("continueCancelInvertRoot", &MessageBox::continueCancelInvertRoot);
  r.field("inputRoot", &MessageBox::inputRoot);
  r.field("inputfieldRoot", &MessageBox::inputfieldRoot);
  r.field("inputFailedMessage", &MessageBox::inputFailedMessage);
  r.field("closeXRoot", &MessageBox::closeXRoot);
  r.field("customRoot", &MessageBox::customRoot);
  r.field("customOkRoot", &MessageBox::customOkRoot);
  r.field("customLongRoot", &MessageBox::customLongRoot);
  r.field("customOkIcon", &MessageBox::customOkIcon);
  r.field("customButtons", &MessageBox::customButtons);
  r.field("customLongButtons", &MessageBox::customLongButtons);
  r.field("moodRoots", &MessageBox::moodRoots);
  r.field("modeSwitch", &MessageBox::modeSwitch);
  r.field("showButtonsDelaySlider", &MessageBox::showButtonsDelaySlider);
  r.field("openSoundFxPlayDelay", &MessageBox::openSoundFxPlayDelay);
  // Results rather than settings: handleInputs stores the user's text and toggle state in these
  // two.
  r.field("lastInputText", &MessageBox::lastInputText).notScene();
  r.field("lastToggleButtonPosition", &MessageBox::lastToggleButtonPosition).notScene();
  r.method("OnOkPressed", &MessageBox::OnOkPressed);
  r.method("OnCancelPressed", &MessageBox::OnCancelPressed);
  r.method("OnCustomButtonPressed", &MessageBox::OnCustomButtonPressed);
  r.method("dispose", &MessageBox::dispose);
}
