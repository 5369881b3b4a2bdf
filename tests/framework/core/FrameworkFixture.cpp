/*
 * Gives a test its own engine, scene and content folder, and removes them afterwards.
 */
#include "FrameworkFixture.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

#include "engine/core/SceneManager.h"
#include "engine/scene/SceneBuilder.h"

namespace fwtest {

using namespace engine;

void FrameworkTest::SetUp() {
  engine_ = std::make_unique<Engine>();
  scene = SceneManager::createScene("FrameworkTest");
  static std::atomic<int> n{0};
  // The process id keeps parallel test runs apart, and the counter keeps tests within one process
  // apart.
  content = std::filesystem::temp_directory_path() /
            ("tw-fw-content-" + std::to_string(getpid()) + "-" + std::to_string(n++));
  std::filesystem::create_directories(content);
  SceneBuilder::setContentRoot(content.string());
}

void FrameworkTest::TearDown() {
  // The engine goes first, while its content folder still exists.
  engine_.reset();
  std::filesystem::remove_all(content);
}

void FrameworkTest::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->step();
}

void FrameworkTest::writeContent(const std::string& rel, const std::string& text) {
  auto p = content / rel;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << text;
  // Without this, a file written twice could still be served from the earlier read.
  SceneBuilder::clearCache();
}

}  // namespace fwtest
