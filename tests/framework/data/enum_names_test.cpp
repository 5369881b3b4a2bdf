// Enumerations are given by name in JSON data ("type": "REPEATED", "mood": "POSITIVE"): every
// enumeration member of the game's registered classes has the names of its values, read
// through the transfer and in scene files alike, and a name that is no value is reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataFixture.h"
#include "economy/Currency.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneBuilder.h"
#include "framework/data/JSONEnumNames.h"
#include "framework/data/JSONTransfer.h"
#include "framework/time/Timer.h"
#include "ui/MessageBox.h"
#include "ui/MessageBoxView.h"

using namespace engine;
using namespace datatest;

namespace {

JSONNode parsed(const char* text) { return *JSONNode::parse(text); }

// The names the game's data gives, by class and member, with their numbers.
struct NamedMember {
  const char* owner;
  const char* field;
  std::vector<std::pair<const char*, int64_t>> names;
};

const NamedMember kMembers[] = {
    {"Timer", "type", {{"ONCE", 0}, {"REPEATED", 1}}},
    {"MessageBoxView", "mood", {{"NEUTRAL", 0}, {"INFO", 1}, {"NEGATIVE", 2}, {"POSITIVE", 3}, {"SUPERPOSITIVE", 4}}},
    {"MessageBoxView",
     "type",
     {{"OK", 0}, {"OK_CANCEL", 1}, {"YES_NO", 2}, {"INPUT", 3}, {"CUSTOM", 4}, {"SILENT", 5}, {"YES_LATER", 6},
      {"CONTINUE_CANCEL_INVERT", 7}, {"CUSTOM_OK", 8}, {"CUSTOM_LONG", 9}}},
    {"Container", "state", {{"OPEN", 0}, {"CLOSED", 1}}},
    {"GameplayStats.CustomGameplayStatDef", "persistency", {{"Persistent", 0}, {"Daily", 1}, {"Session", 2}}},
};

const FieldInfo* member(const char* owner, const char* field) {
  const TypeInfo* t = Registry::find(owner);
  return t ? t->findField(field) : nullptr;
}

}  // namespace

TEST(EnumNames, TheMembersTheDataNamesKnowEveryName) {
  for (const NamedMember& m : kMembers) {
    SCOPED_TRACE(std::string(m.owner) + "." + m.field);
    const FieldInfo* f = member(m.owner, m.field);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->kind, FieldKind::Enum);
    ASSERT_TRUE(f->enumNames());
    EXPECT_EQ(f->enumNames()->size(), m.names.size()) << enumNamesText(*f->enumNames());
    for (auto& [name, value] : m.names) {
      EXPECT_EQ(JSONEnumNames::valueOf(*f, name), value) << name;
      EXPECT_EQ(JSONEnumNames::nameOf(*f, value), name) << value;
    }
  }
}

// No enumeration member of any registered class is left to numbers only: a member added later
// gets its names without anyone listing them.
TEST(EnumNames, EveryRegisteredEnumerationMemberHasNames) {
  int members = 0;
  std::vector<std::string> unnamed;
  for (const TypeInfo* t : Registry::all())
    for (const FieldInfo& f : t->ownFields()) {
      if (f.kind != FieldKind::Enum) continue;
      ++members;
      // An enumeration with a reader of its own (easing curves) reads and writes names itself.
      if (f.enumNames() && f.enumNames()->empty()) unnamed.push_back(t->name() + "." + f.name);
    }
  EXPECT_GE(members, 20);
  EXPECT_TRUE(unnamed.empty()) << ::testing::PrintToString(unnamed);
}

class EnumNamesTransfer : public DataTest {};

TEST_F(EnumNamesTransfer, NamesReadIntoTheGamesObjectsAndBadNamesAreReported) {
  Timer timer;
  JSONTransfer::JSONToObject(parsed(R"({"type": "REPEATED"})"), &timer);
  EXPECT_EQ(timer.timerType, Timer::Type::REPEATED);

  MessageBoxView view;
  JSONTransfer::JSONToObject(parsed(R"({"mood": "POSITIVE", "type": "YES_NO"})"), &view);
  EXPECT_EQ(view.mood, MessageBox::Mood::POSITIVE);
  EXPECT_EQ(view.boxType, MessageBox::Type::YES_NO);

  LogCapture log;
  JSONTransfer::JSONToObject(parsed(R"({"mood": "CHEERFUL"})"), &view);
  EXPECT_EQ(view.mood, MessageBox::Mood::POSITIVE) << "an unknown name leaves the member as it was";
  ASSERT_EQ(log.count(LogLevel::Error), 1);
  const std::string& line = log.lines().front().text;
  EXPECT_NE(line.find("MessageBoxView.mood"), std::string::npos) << line;
  EXPECT_NE(line.find("\"CHEERFUL\""), std::string::npos) << line;
}

// Scene files take the names too; a wrong one fails the build of the file, naming the place.
TEST_F(EnumNamesTransfer, SceneFilesTakeNamesAndRefuseUnknownOnes) {
  std::string error;
  auto built = SceneBuilder::build(parsed(R"({"objects": [{"name": "Box", "components": [
      {"type": "Currency", "notEnoughtMessageNoStore": {"mood": "NEGATIVE"}}]}]})"), "enum_test", error);
  ASSERT_TRUE(built) << error;
  auto* coins = built->roots[0]->getComponent<Currency>();
  ASSERT_TRUE(coins);
  EXPECT_EQ(coins->notEnoughtMessageNoStore.mood, MessageBox::Mood::NEGATIVE);

  auto bad = SceneBuilder::build(parsed(R"({"objects": [{"name": "Box", "components": [
      {"type": "Currency", "notEnoughtMessageNoStore": {"mood": "SAD"}}]}]})"), "enum_test", error);
  EXPECT_FALSE(bad);
  EXPECT_NE(error.find("mood"), std::string::npos) << error;
  EXPECT_NE(error.find("\"SAD\" is no value (NEUTRAL, INFO, NEGATIVE, POSITIVE, SUPERPOSITIVE)"), std::string::npos) << error;
}
