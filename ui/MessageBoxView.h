#pragma once
// The description of one message box: texts, button row, pictures, amounts and options. Views
// are scene data or filled from outside JSON through the transfer; outside documents reach only
// the text, number, flag and price fields (never the shown object's template or the modifier,
// which pick scene content). Opening a view queues an independent clone on the box.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/data/Value.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/reflect/Class.h"
#include "framework/core/StringTemplate.h"
#include "ui/MessageBox.h"

class MessageBoxViewModifier;

class MessageBoxView {
  TW_CLASS(MessageBoxView, void)
public:
  MessageBoxView();
  virtual ~MessageBoxView() = default;

  // Prepares the final texts and queues a clone on the box; the clone, or null without a box.
  std::shared_ptr<MessageBoxView> open();
  // As open, ahead of the views already waiting on the box.
  std::shared_ptr<MessageBoxView> openFirst();
  // Final texts from the raw ones with the placeholders of the given keys filled.
  void fillTemplates(std::string_view key1, std::string_view value1);
  void fillTemplates(std::string_view key1, std::string_view value1, std::string_view key2, std::string_view value2);
  void fillTemplates(std::string_view key1, std::string_view value1, std::string_view key2, std::string_view value2,
                     std::string_view key3, std::string_view value3);

  const std::string& getTitle() const { return title; }
  void setTitle(std::string t) { title = std::move(t); }
  const std::string& getContent() const { return content; }
  void setContent(std::string c) { content = std::move(c); }
  const std::string& getFinalTitle() const { return finalTitle; }
  void setFinalTitle(std::string t) { finalTitle = std::move(t); }
  const std::string& getFinalContent() const { return finalContent; }
  void setFinalContent(std::string c) { finalContent = std::move(c); }
  const std::string& getFinalSmallContent() const { return finalSmallContent; }
  void setFinalSmallContent(std::string c) { finalSmallContent = std::move(c); }

  // The result event becomes a new one holding only this listener.
  void setCallback(std::function<void(MessageBox::Result)> listener);
  void setImage(std::shared_ptr<engine::Sprite> sprite);
  // A sprite list path ("a+b"); empty clears the picture.
  void setImage(const std::string& path);
  void clearImage();
  void setInstantiateObject(const std::string& pathOrPoolId);
  void clearInstantiateObject() { instantiateObject.clear(); }
  // Keeps the value only when its amount is not 0.
  void setValueDisplay(const Value& value);
  void setValueDisplay2(const Value& value);
  void clearValueDisplay() { commodityValue.reset(); }
  void clearValueDisplay2() { commodityValue2.reset(); }

  std::shared_ptr<MessageBoxView> clone() const;
  // Copies every field but the modifier into the target; returns it.
  MessageBoxView& copyTo(MessageBoxView& target) const;
  // Applies the modifier unless it was applied already and applies only once.
  void modifyIfNeeded();
  // Takes the other's non-empty title and content, and its type, mood and result event.
  void modifyWith(const MessageBoxView& other);

  MessageBox::Mood mood = MessageBox::Mood::NEUTRAL;  // mood root to show
  MessageBox::Type boxType = MessageBox::Type::OK;    // button row (field "type")
  std::string title;                  // raw title, may hold placeholders
  std::string content;                // raw main text; "\n" written literally becomes a line break
  std::string smallContent;           // raw secondary text
  std::vector<std::string> customButtons;      // labels of the custom buttons; the first labels CUSTOM_OK
  std::vector<std::string> customButtonIcons;  // sprite paths; the first is the CUSTOM_OK icon
  bool closeXButtonVisible = false;   // show the close button
  std::shared_ptr<engine::Sprite> image;  // picture of the image area
  std::string dynamicImage;           // sprite list path loaded into the image area
  std::shared_ptr<engine::Sprite> characterImage;  // character beside the text
  bool showSpeechBubble = false;      // show the speech-bubble decoration
  std::string instantiateObject;      // template path or pool id of an object shown in the box (scene only)
  float instantiateObjectSizeMultiply = 1.0f;  // size factor of that object
  std::shared_ptr<Value> commodityValue;   // first amount, none when absent
  std::shared_ptr<Value> commodityValue2;  // second amount
  std::string commodityValueTemplate;  // display template of both amounts ("${amount}")
  std::string openSoundFx;            // sound id played at opening
  bool callbackOnlyOnOK = false;      // report only OK
  float showButtonsDelay = 0;         // seconds the buttons stay hidden
  std::string defaultInputText;       // initial text of the input field
  int maxInputChars = 0;              // character limit of the input field
  bool showToggleButton = false;      // show the toggle
  bool defaultToggleButtonState = true;  // initial toggle state
  std::string toggleButtonInfo;       // label beside the toggle
  bool includeInAnalytics = false;    // raise the choice event
  std::string analyticsId;            // name of the choice event
  engine::Ref<MessageBoxViewModifier> modifier;  // build-variant replacement (scene only)
  bool modifyOnlyOnce = true;         // apply the modifier only the first time
  bool modified = false;              // the modifier was applied to this view
  std::string finalTitle;             // title after filling
  std::string finalContent;           // content after filling and line breaks
  std::string finalSmallContent;      // small content after filling and line breaks
  std::shared_ptr<MessageBox::ResultEvent> readyCallback;  // receives the result; shared by clones

  // Write-only transfer key "_imageFromResources": a sprite list path applied as setImage.
  std::string _imageFromResources() const { return dynamicImage; }
  void setImageFromResources(std::string path) { setImage(path); }

private:
  void fill(const StringTemplate::Replaces& pairs);
  std::shared_ptr<MessageBoxView> queueOnBox(bool first);
};
