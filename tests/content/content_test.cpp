// Every scene and template file of the game builds: each class it names is registered, each
// field exists and has the right type, and each reference resolves.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/scene/SceneBuilder.h"

using namespace engine;

TEST(Content, EverySceneAndTemplateBuilds) {
  const std::filesystem::path root = std::filesystem::path(TW_SOURCE_DIR) / "game" / "content";
  SceneBuilder::setContentRoot(root.string());
  Engine engine;
  int files = 0;
  for (const char* folder : {"scenes", "templates"}) {
    if (!std::filesystem::exists(root / folder)) continue;
    for (auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      if (entry.path().extension() != ".json") continue;
      std::string rel = std::filesystem::relative(entry.path(), root).generic_string();
      std::string error;
      auto built = SceneBuilder::buildFile(rel, error);
      EXPECT_TRUE(built.has_value()) << error;
      ++files;
    }
  }
  EXPECT_GT(files, 0);
}

TEST(Content, TheSceneListNamesExistingScenes) {
  const std::filesystem::path root = std::filesystem::path(TW_SOURCE_DIR) / "game" / "content";
  SceneBuilder::setContentRoot(root.string());
  std::string error;
  auto build = SceneBuilder::readJSON("build.json", error);
  ASSERT_TRUE(build) << error;
  JSONNode scenes = build->get("scenes");
  ASSERT_TRUE(scenes.isArray());
  ASSERT_GT(scenes.size(), 0u);
  for (auto& s : scenes.elements()) {
    ASSERT_TRUE(s.isString());
    EXPECT_TRUE(std::filesystem::exists(root / "scenes" / (s.stringValue() + ".json"))) << s.stringValue();
  }
}
