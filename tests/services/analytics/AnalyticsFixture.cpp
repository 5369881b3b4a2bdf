/*
 * Gives each test a fresh engine, a temporary data folder, cleared preferences and local analytics
 * services. The fixture owns both services; the installed set holds plain pointers to them.
 */
#include "AnalyticsFixture.h"

#include <stdlib.h>

#include "engine/core/SceneManager.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Prefs.h"
#include "engine/services/Services.h"

namespace analyticstest {

void AnalyticsTest::SetUp() {
  engine_ = std::make_unique<engine::Engine>();
  scene = engine::SceneManager::createScene("AnalyticsTest");
  std::string pattern = (std::filesystem::temp_directory_path() / "tw-analytics-XXXXXX").string();
  // mkdtemp writes the final name into pattern, so dir is taken from it only afterwards.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  dir = pattern;
  ASSERT_TRUE(engine::DataFolder::setRoot((dir / "data").string()));
  engine::Prefs::deleteAll();
  analytics = std::make_unique<engine::LocalAnalytics>();
  attribution = std::make_unique<engine::LocalAttribution>();
  engine::ServiceSet set;
  set.analytics = analytics.get();
  set.attribution = attribution.get();
  engine::Services::install(set);
}

void AnalyticsTest::TearDown() {
  engine_.reset();
  // Empties the installed set before the services it points to are destroyed.
  engine::Services::install({});
  analytics.reset();
  attribution.reset();
  engine::Prefs::deleteAll();
  std::error_code ec;
  // With an error code, a failed removal does not throw.
  std::filesystem::remove_all(dir, ec);
}

void AnalyticsTest::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->step();
}

}  // namespace analyticstest
