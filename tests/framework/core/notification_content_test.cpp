// The shared text of notifications and banners: its duplicates keep title, text and sound but
// not the badge or the device sound, fill placeholders of title and text (a missing value as
// empty text, other keys left), and its JSON form carries every field.
#include <gtest/gtest.h>

#include <string>

#include "engine/json/JSON.h"
#include "framework/core/NotificationContent.h"
#include "framework/data/JSONTransfer.h"

using namespace engine;

namespace {

NotificationContent sample() {
  NotificationContent c("${name} is ready", "Your ${name} waits ${time}. ${other}");
  c.badgeNumber = 5;
  c.soundFxId = "Ding";
  c.nativeSoundFxId = "ding.ogg";
  return c;
}

TEST(NotificationContent, DuplicatesFillTheirPlaceholders) {
  NotificationContent d = sample().duplicate();
  EXPECT_EQ(d.title, "${name} is ready");
  EXPECT_EQ(d.soundFxId, "Ding");
  EXPECT_EQ(d.badgeNumber, 1);
  EXPECT_FALSE(d._hasNativeSoundFx());

  struct Case {
    NotificationContent filled;
    const char *title, *text;
  };
  const Case cases[] = {
      {sample().duplicateAndfillTemplates("name", "chest"), "chest is ready", "Your chest waits ${time}. ${other}"},
      {sample().duplicateAndfillTemplates("name", "spin", "time", "an hour"), "spin is ready",
       "Your spin waits an hour. ${other}"},
      {sample().duplicateAndfillTemplates("name", "", "time", "now", "other", "Go!"), " is ready", "Your  waits now. Go!"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.filled.title, c.title);
    EXPECT_EQ(c.filled.text, c.text);
    EXPECT_EQ(c.filled.badgeNumber, 1);
    EXPECT_TRUE(c.filled._hasSoundFx());
  }
  NotificationContent untitled("", "${name}!");
  NotificationContent filled = untitled.duplicateAndfillTemplates("name", "Wisp");
  EXPECT_EQ(filled.title, "");
  EXPECT_EQ(filled.text, "Wisp!");
  EXPECT_TRUE(filled._hasContent());
  EXPECT_FALSE(NotificationContent("Title only", "")._hasContent());
}

TEST(NotificationContent, ItsJSONFormCarriesEveryField) {
  JSONNode json = JSONTransfer::objectToJSON(sample());
  NotificationContent back;
  JSONTransfer::JSONToObject(json, &back);
  EXPECT_EQ(back.title, "${name} is ready");
  EXPECT_EQ(back.text, "Your ${name} waits ${time}. ${other}");
  EXPECT_EQ(back.badgeNumber, 5);
  EXPECT_EQ(back.soundFxId, "Ding");
  EXPECT_EQ(back.nativeSoundFxId, "ding.ogg");
}

}  // namespace
