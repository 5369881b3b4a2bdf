/*
 * Gives each engine test a fresh engine, scene and content folder, and keeps the journal that
 * Recorder components write their callbacks to.
 */
#include "Fixture.h"

#include <atomic>
#include <unistd.h>

#include "engine/reflect/Registry.h"

namespace enginetest {

std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

using namespace engine;

TW_REGISTER(Recorder) {
  r.field("counter", &Recorder::counter);
  r.field("speed", &Recorder::speed);
  r.field("title", &Recorder::title);
  r.field("target", &Recorder::target);
  r.field("buddy", &Recorder::buddy);
  r.field("numbers", &Recorder::numbers);
  r.method("ping", &Recorder::ping);
  r.method("pingWith", &Recorder::pingWith);
  r.method("label", &Recorder::label);
}

void EngineTest::SetUp() {
  journal().clear();
  engine_ = std::make_unique<Engine>();
  scene = SceneManager::createScene("Test");
  static std::atomic<int> n{0};
  // Process id plus counter keeps the folders apart, both between tests of one run and between
  // test programs running side by side.
  content = std::filesystem::temp_directory_path() /
            ("tw-content-" + std::to_string(getpid()) + "-" + std::to_string(n++));
  std::filesystem::create_directories(content);
  SceneBuilder::setContentRoot(content.string());
}

void EngineTest::TearDown() {
  // The engine goes first, while its content folder still exists.
  engine_.reset();
  std::filesystem::remove_all(content);
}

void EngineTest::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->step();
}

void EngineTest::writeContent(const std::string& rel, const std::string& text) {
  auto p = content / rel;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << text;
  // Drops cached content so that a rewritten file is read anew.
  SceneBuilder::clearCache();
}

std::vector<std::string> EngineTest::journalOf(const std::string& name) const {
  std::vector<std::string> out;
  // Matches only at position 0: for "R", "R:ping" gives "ping" while "Rep:ping" is left out.
  for (auto& e : journal())
    if (e.rfind(name + ":", 0) == 0) out.push_back(e.substr(name.size() + 1));
  return out;
}

}  // namespace enginetest
