/*
 * Builds the world around each test and takes it down again. Set-up empties preferences and
 * services before it creates the engine and scene, then makes the test's own directories and
 * configures the cipher. Tear-down drops the engine first and deletes the directories last. In
 * between, tests write content files and step the engine.
 */
#include "DataFixture.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

#include "engine/core/SceneManager.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/services/Services.h"
#include "framework/data/JSONIO.h"

namespace datatest {

using namespace engine;

const char* const kKey = "q3bL0m8WcF1nZkT2YxV5a9Pe4RsD7uGh";
const char* const kIV = "MTIzNDU2Nzg=";
const char* const kOtherKey = "ZmVkY2JhOTg3NjU0MzIxMGZlZGNiYTk4";

void DataTest::SetUp() {
  Prefs::deleteAll();
  Services::install({});
  engine_ = std::make_unique<Engine>();
  scene = SceneManager::createScene("DataTest");
  // The process id keeps parallel test processes apart and the counter keeps tests of one process
  // apart, as in 4711-0 and 4711-1.
  static std::atomic<int> n{0};
  std::string tag = std::to_string(getpid()) + "-" + std::to_string(n++);
  content = std::filesystem::temp_directory_path() / ("tw-data-content-" + tag);
  dataFolder = std::filesystem::temp_directory_path() / ("tw-data-folder-" + tag);
  std::filesystem::create_directories(content);
  SceneBuilder::setContentRoot(content.string());
  ASSERT_TRUE(DataFolder::setRoot(dataFolder.string()));
  ASSERT_TRUE(JSONIO::configureCipher(kKey, kIV));
}

void DataTest::TearDown() {
  engine_.reset();
  Services::install({});
  Prefs::deleteAll();
  std::filesystem::remove_all(content);
  std::filesystem::remove_all(dataFolder);
}

void DataTest::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->step();
}

void DataTest::writeContent(const std::string& rel, const std::string& text) {
  auto p = content / rel;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << text;
  // Without this, a later load could still see a text cached before the write.
  SceneBuilder::clearCache();
}

}  // namespace datatest
