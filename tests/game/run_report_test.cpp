// The run report line built from a run's results record.
#include <gtest/gtest.h>

#include "engine/json/JSON.h"
#include "game/RunReport.h"
#include "gameplay/core/GameplayResults.h"

namespace {

TEST(ProgramRunReport, LineForEachOutcome) {
  struct Case {
    const char* key;  // verdict key written by the run (null: none)
    bool cancelled;
    const char* line;
  };
  const Case cases[] = {
      {GameplayResults::SUCCESS_KEY, false,
       R"({"level":"forest_2","result":"success","coins":12,"stars":3,"height":3.2,"frames":600})"},
      {GameplayResults::FAIL_KEY, false,
       R"({"level":"forest_2","result":"failed","coins":12,"stars":3,"height":3.2,"frames":600})"},
      // An exit without a verdict did not succeed.
      {nullptr, false, R"({"level":"forest_2","result":"failed","coins":12,"stars":3,"height":3.2,"frames":600})"},
      // A cancel wins over whatever the record says.
      {GameplayResults::SUCCESS_KEY, true,
       R"({"level":"forest_2","result":"cancelled","coins":12,"stars":3,"height":3.2,"frames":600})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    GameplayResults results;
    if (c.key) results.setBool(c.key, true);
    results.setInt("pickedUpCoins", 12);
    results.setFloat("height", 3.2f);
    results.setInt("pickedUpStars", 3);
    EXPECT_EQ(RunReport::fromResults(results, c.cancelled, "forest_2", 600).toJSONLine(), c.line);
  }
}

TEST(ProgramRunReport, EmptyRecordAndNoLevel) {
  GameplayResults results;
  RunReport r = RunReport::fromResults(results, false, "", 0);
  std::string line = r.toJSONLine();
  EXPECT_EQ(line, R"({"level":null,"result":"failed","coins":0,"stars":0,"height":0.0,"frames":0})");
  EXPECT_EQ(line.find('\n'), std::string::npos);
  // A level id that needs escaping still gives valid JSON.
  results.setFloat("height", 10.456f);
  auto parsed = engine::JSONNode::parse(RunReport::fromResults(results, false, "a\"b", 5).toJSONLine());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->get("level").stringValue(), "a\"b");
  EXPECT_DOUBLE_EQ(parsed->get("height").floatValue(), 10.46);
}

}  // namespace
