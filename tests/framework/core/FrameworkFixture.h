#pragma once
// An engine on a virtual clock with one scene and a content folder of its own, for the
// framework's tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace fwtest {

class FrameworkTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Runs n frames.
  void frames(int n);
  // Writes a content file (path relative to the content folder).
  void writeContent(const std::string& rel, const std::string& text);

  std::unique_ptr<engine::Engine> engine_;
  engine::Scene* scene = nullptr;
  std::filesystem::path content;
};

}  // namespace fwtest
