/*
 * Builds and tears down the world the animation tests run in, and registers the test behaviours'
 * members by name so that curves, tweens and clip events can reach them. Each test gets its own
 * engine, scene and content folder; frames advances the engine by hand.
 */
#include "AnimFixture.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

#include "engine/anim/Animator.h"
#include "engine/core/SceneManager.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneBuilder.h"

namespace animtest {

using namespace engine;

// Logs the call before playing, so any event that play sets off is listed after it.
void Probe::jumpTo(std::string state) {
  calls.push_back("jumpTo:" + state);
  if (auto* a = getComponent<Animator>()) a->play(state);
}

TW_REGISTER(Probe) {
  r.field("value", &Probe::value);
  r.field("count", &Probe::count);
  r.field("flag", &Probe::flag);
  r.field("offset", &Probe::offset);
  r.field("tint", &Probe::tint);
  r.field("text", &Probe::text);
  r.property("color", &Probe::getColor, &Probe::setColor);
  r.property("alpha", &Probe::getAlpha, &Probe::setAlpha);
  r.property("anchoredPosition", &Probe::getAnchored, &Probe::setAnchored);
  r.method("hit", &Probe::hit);
  r.method("hitWith", &Probe::hitWith);
  r.method("say", &Probe::say);
  r.method("jumpTo", &Probe::jumpTo);
}

TW_REGISTER(Tinted) { r.property("color", &Tinted::getColor, &Tinted::setColor); }

void AnimTest::SetUp() {
  engine_ = std::make_unique<Engine>();
  engine_->addModule(&tweens);
  scene = SceneManager::createScene("AnimTest");
  static std::atomic<int> n{0};
  // The process id separates test programs running at once, and the counter separates tests within
  // one.
  content = std::filesystem::temp_directory_path() /
            ("tw-anim-" + std::to_string(getpid()) + "-" + std::to_string(n++));
  std::filesystem::create_directories(content);
  SceneBuilder::setContentRoot(content.string());
  SceneBuilder::clearCache();
}

void AnimTest::TearDown() {
  engine_.reset();
  std::filesystem::remove_all(content);
}

void AnimTest::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->step();
}

void AnimTest::writeContent(const std::string& rel, const std::string& text) {
  auto p = content / rel;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << text;
  // Drops cached content so that a rewritten file is read again.
  SceneBuilder::clearCache();
}

}  // namespace animtest
