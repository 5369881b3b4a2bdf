/*
 * Makes copies of a notification and fills the placeholders in them, leaving the source unchanged
 * so that it can serve as a template again and again. Each filling overload starts from duplicate,
 * so the reset of badge and native sound applies to filled copies too.
 */
#include "framework/core/NotificationContent.h"

#include "engine/reflect/Registry.h"
#include "framework/core/StringTemplate.h"
#include "framework/data/JSONTransferrable.h"

// Starts from a default object and not from the copy constructor, which would keep the badge
// number and the native sound. A field added to the class is lost here unless it is copied as
// well.
NotificationContent NotificationContent::duplicate() const {
  NotificationContent c;
  c.title = title;
  c.text = text;
  c.soundFxId = soundFxId;
  return c;
}

NotificationContent NotificationContent::duplicateAndfillTemplates(std::string_view key1, std::string_view value1) const {
  NotificationContent c = duplicate();
  // Keys are passed without the dollar sign and braces: key "name" with value "Ann" turns "Hi
  // ${name}" into "Hi Ann". An empty title or text is left alone.
  if (!c.title.empty()) c.title = StringTemplate::fill(c.title, key1, value1);
  if (!c.text.empty()) c.text = StringTemplate::fill(c.text, key1, value1);
  return c;
}

NotificationContent NotificationContent::duplicateAndfillTemplates(std::string_view key1, std::string_view value1,
                                                                   std::string_view key2, std::string_view value2) const {
  NotificationContent c = duplicate();
  if (!c.title.empty()) c.title = StringTemplate::fill(c.title, key1, value1, key2, value2);
  if (!c.text.empty()) c.text = StringTemplate::fill(c.text, key1, value1, key2, value2);
  return c;
}

NotificationContent NotificationContent::duplicateAndfillTemplates(std::string_view key1, std::string_view value1,
                                                                   std::string_view key2, std::string_view value2,
                                                                   std::string_view key3, std::string_view value3) const {
  NotificationContent c = duplicate();
  if (!c.title.empty()) c.title = StringTemplate::fill(c.title, key1, value1, key2, value2, key3, value3);
  if (!c.text.empty()) c.text = StringTemplate::fill(c.text, key1, value1, key2, value2, key3, value3);
  return c;
}

// All five fields are transferred, including the two that duplicate resets. The quoted names are
// the transferred keys, so renaming one changes the data format.
TW_REGISTER(NotificationContent) {
  r.field("title", &NotificationContent::title).transfer();
  r.field("text", &NotificationContent::text).transfer();
  r.field("badgeNumber", &NotificationContent::badgeNumber).transfer();
  r.field("soundFxId", &NotificationContent::soundFxId).transfer();
  r.field("nativeSoundFxId", &NotificationContent::nativeSoundFxId).transfer();
}
TW_TRANSFERRABLE(NotificationContent);
