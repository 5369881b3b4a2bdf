#pragma once
// The text of a notification, shared by device notifications and in-game banners. Transferred
// as {"title", "text", "badgeNumber", "soundFxId", "nativeSoundFxId"}.
#include <string>
#include <string_view>

#include "engine/reflect/Class.h"

class NotificationContent {
  TW_CLASS(NotificationContent, void)
public:
  NotificationContent() = default;
  NotificationContent(std::string title, std::string text) : title(std::move(title)), text(std::move(text)) {}
  virtual ~NotificationContent() = default;
  NotificationContent(const NotificationContent&) = default;
  NotificationContent& operator=(const NotificationContent&) = default;

  // The text is not empty.
  bool _hasContent() const { return !text.empty(); }
  bool _hasSoundFx() const { return !soundFxId.empty(); }
  bool _hasNativeSoundFx() const { return !nativeSoundFxId.empty(); }

  // A copy with the title, text and sound; badge 1 and no native sound.
  NotificationContent duplicate() const;
  // A duplicate with the placeholders of title and text filled (a dollar sign and the key in braces).
  NotificationContent duplicateAndfillTemplates(std::string_view key1, std::string_view value1) const;
  NotificationContent duplicateAndfillTemplates(std::string_view key1, std::string_view value1, std::string_view key2,
                                                std::string_view value2) const;
  NotificationContent duplicateAndfillTemplates(std::string_view key1, std::string_view value1, std::string_view key2,
                                                std::string_view value2, std::string_view key3,
                                                std::string_view value3) const;

  std::string title;            // the notification's title
  std::string text;             // the message; banners show only this
  int badgeNumber = 1;          // carried along; nothing reads it
  std::string soundFxId;        // sound of the banner (its default when empty)
  std::string nativeSoundFxId;  // carried along for device notifications
};
