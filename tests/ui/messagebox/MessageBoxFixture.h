#pragma once
// A message box built in code on an engine with a virtual clock, with an analytics backend that
// records every event.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/Services.h"
#include "services/Analytics.h"
#include "ui/MessageBox.h"
#include "ui/MessageBoxView.h"

namespace mboxtest {

struct RecordedEvent {
  std::string name;
  engine::AnalyticsParams params;
};

class RecordingAnalytics final : public engine::AnalyticsService {
public:
  void sendEvent(std::string_view name, const engine::AnalyticsParams& params) override {
    events.push_back({std::string(name), params});
  }
  void setEnabled(bool) override {}
  bool enabled() const override { return true; }
  std::vector<RecordedEvent> events;
};

class MessageBoxTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  void frames(int n);
  // A child object with a text component.
  engine::Text* makeText(const std::string& name, engine::GameObject* parent);
  // The view's button results, in order, are written into `results`.
  MessageBoxView makeView(const std::string& title, MessageBox::Type type = MessageBox::Type::OK_CANCEL);

  std::unique_ptr<engine::Engine> engine_;
  RecordingAnalytics analytics;
  MessageBox* box = nullptr;
  std::vector<std::string> results;  // "title:result" in the order the listeners ran
  std::vector<std::string> titleOnScreenAtResult;  // the title shown when each listener ran
};

}  // namespace mboxtest
