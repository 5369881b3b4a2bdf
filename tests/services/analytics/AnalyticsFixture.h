#pragma once
// Analytics and attribution tests: an engine on a virtual clock, a scene, a data folder of their
// own, the local analytics and attribution backends installed, and empty preferences.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/LocalAttribution.h"

namespace analyticstest {

class AnalyticsTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  void frames(int n);

  std::unique_ptr<engine::Engine> engine_;
  engine::Scene* scene = nullptr;
  std::filesystem::path dir;
  std::unique_ptr<engine::LocalAnalytics> analytics;
  std::unique_ptr<engine::LocalAttribution> attribution;
};

}  // namespace analyticstest
