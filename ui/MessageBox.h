#pragma once
// The scene's one modal dialog. Views opened through it are copied into a first-in, first-out
// queue and shown one at a time; a pressed button closes the box, shows the next queued view and
// only then reports the button to the closed view's result event.
// The word filter of typed text is a seam until the services' filter exists; the choice event
// goes to Analytics and the open sound to SoundFXManager when the scene has them.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/core/Singleton.h"

class MessageBoxView;
class PlacementReference;
class UIImages;
class Value;

class MessageBox : public SingletonBehaviour<MessageBox> {
  TW_CLASS(MessageBox, engine::Behaviour)
public:
  enum class Type {
    OK = 0, OK_CANCEL = 1, YES_NO = 2, INPUT = 3, CUSTOM = 4, SILENT = 5,
    YES_LATER = 6, CONTINUE_CANCEL_INVERT = 7, CUSTOM_OK = 8, CUSTOM_LONG = 9
  };
  enum class Result { OK = 0, CANCEL = 1, CUSTOM1 = 2, CUSTOM2 = 3, CUSTOM3 = 4 };
  enum class Mood { NEUTRAL = 0, INFO = 1, NEGATIVE = 2, POSITIVE = 3, SUPERPOSITIVE = 4 };
  using ResultEvent = engine::Event<Result>;


  MessageBox();
  ~MessageBox() override;

  // Queues a clone of the view and shows it when the box is free; returns the clone.
  std::shared_ptr<MessageBoxView> open(const MessageBoxView& view);
  // As open, but ahead of every waiting view: the answer to what the player just did.
  std::shared_ptr<MessageBoxView> openFirst(const MessageBoxView& view);
  // The box's object is active.
  bool isOpen() const;
  void OnOkPressed();
  void OnCancelPressed();
  void OnCustomButtonPressed(int index);
  const std::string& getLastInputText() const { return lastInputText; }
  bool getLastToggleButtonPosition() const { return lastToggleButtonPosition; }
  // Closes the box and shows the next queued view.
  void dispose();
  // Takes back a clone that open returned: closed without a result when it is on screen,
  // removed when it still waits. False when it is neither (answered or dropped already).
  bool withdraw(const std::shared_ptr<MessageBoxView>& queued);
  // The clone on screen, or none.
  const std::shared_ptr<MessageBoxView>& _shownView() const { return _current; }
  // Seconds since the box opened, in steps of 0.1 (below 1 s), 0.25 (below 3 s) or 0.5.
  float getReadTime() const;
  // The reading-time steps for a span of seconds.
  static float readTimeFor(double seconds);

  void awake() override;
  void update() override;

  engine::Ref<engine::Text> title;            // title text
  engine::Ref<engine::Text> content;          // main text
  engine::Ref<engine::Text> smallContent;     // secondary text
  engine::Ref<engine::GameObject> speechBubble;  // optional decoration
  engine::Ref<UIImages> images;               // picture set of the image area (its parent object)
  float imageSizeCorrection = 1.0f;           // sprite pixels to layout size
  engine::Ref<engine::LayoutElement> imageLayoutElement;  // layout of the image area (found at creation)
  engine::Vector2 maxImageSize{0, 0};         // size cap of the picture (read at creation)
  engine::Ref<engine::Image> characterImage;  // picture of a character
  engine::Ref<engine::GameObject> characterRoot;  // root of the character picture
  engine::Ref<PlacementReference> instantiateObjectPlacement;  // places the shown object
  engine::Ref<engine::LayoutElement> instantiateObjectUIPlacement;  // optional layout of the object's slot
  engine::Ref<engine::GameObject> instantiateObjectSpacer;  // shown while an object is shown
  bool instantiateObjectFromPool = false;     // instantiateObject names a pool id, not a template
  engine::Ref<engine::GameObject> instantiateObjectPoolReference;  // the object shown now
  engine::Ref<engine::Text> valueDisplay;     // first amount
  engine::Ref<engine::Text> valueDisplay2;    // second amount
  engine::Ref<engine::InputField> input;      // single-line text input
  engine::Ref<engine::Toggle> toggleButton;   // on/off toggle
  engine::Ref<engine::GameObject> toggleButtonRoot;  // root of the toggle
  engine::Ref<engine::Text> toggleButtonInfo;  // label beside the toggle
  engine::Ref<engine::GameObject> okRoot, okCancelRoot, yesNoRoot, yesLaterRoot, continueCancelInvertRoot,
      inputRoot;                              // button rows (children of modeSwitch)
  engine::Ref<engine::GameObject> inputfieldRoot;  // holds the input field
  std::shared_ptr<MessageBoxView> inputFailedMessage;  // opened when typed text is refused
  engine::Ref<engine::GameObject> closeXRoot;  // optional close button
  engine::Ref<engine::GameObject> customRoot, customOkRoot, customLongRoot;  // custom button rows
  engine::Ref<engine::Image> customOkIcon;    // optional icon on the CUSTOM_OK button
  std::vector<engine::Ref<engine::GameObject>> customButtons;      // CUSTOM buttons, each with a text child
  std::vector<engine::Ref<engine::GameObject>> customLongButtons;  // CUSTOM_LONG buttons
  std::vector<engine::Ref<engine::GameObject>> moodRoots;          // one per mood, index = mood value
  engine::Ref<engine::GameObject> modeSwitch;  // parent of the button rows; exactly one row is active
  engine::Ref<engine::Slider> showButtonsDelaySlider;  // optional progress of the button delay
  float openSoundFxPlayDelay = 0;             // seconds before the open sound

  std::string lastInputText;                  // text of the last input (read by callers)
  bool lastToggleButtonPosition = false;      // toggle state at the last button press
  double lastOpenTime = 0;                    // real time when the current box opened
  float showButtonsDelay = 0;                 // delay of the current box, 0 when none runs
  engine::Ref<engine::RectTransform> showButtonsSpacer;  // keeps the hidden row's place
  engine::Ref<engine::GameObject> delayedButtonsRoot;    // the row hidden while the delay runs
  std::string analyticsId;                    // choice event name of the current box, empty for none
  std::shared_ptr<ResultEvent> readyCallback;  // result event of the current box
  bool callBackOnlyOnOK = false;              // the current box reports only OK
  std::deque<std::shared_ptr<MessageBoxView>> views;  // the queue, first is next
  float originalInstantiateObjectUISize = 0;  // minimum height of the object's slot at creation

private:
  void setUp();
  void showNextInQueue();
  void show(const MessageBoxView& view);
  void clear();
  bool handleInputs(bool verify);
  void raiseChoice(const std::string& selection);
  void sizeImageArea();
  void showAmount(engine::Text* display, const Value* value, const std::string& templ);
  void selectRow(engine::GameObject* row);
  void labelButtons(const std::vector<engine::Ref<engine::GameObject>>& buttons, const std::vector<std::string>& labels);
  void showObject(const MessageBoxView& view);

  bool _slotMeasured = false;
  std::shared_ptr<MessageBoxView> _current;  // the clone on screen
};
