// Scene and template files as the scene loader builds them: every class, field and reference
// of the text is checked and the objects are made (not woken: that is the game's part).
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "FuzzInput.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/DataFolder.h"
#include "engine/scene/SceneBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quiet();
  static engine::Engine* world = [] {
    // Sounds, sprites and nested templates a file names come from the shipped content.
    engine::SceneBuilder::setContentRoot(TW_CONTENT_DIR);
    auto dir = std::filesystem::temp_directory_path() / ("tw-fuzz-scene-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::DataFolder::setRoot(dir.string());
    return new engine::Engine();
  }();
  (void)world;
  auto doc = engine::JSONNode::parse(fuzz::text(data, size));
  if (!doc) return 0;
  std::string error;
  auto built = engine::SceneBuilder::build(*doc, "fuzz.json", error);
  if (!built && error.empty()) __builtin_trap();  // a refusal says why
  return 0;
}
