#pragma once
// A world for the data framework's tests: an engine on a virtual clock with one scene, empty
// stored preferences, a data folder and a content folder of its own, a known cipher, and no
// platform services unless a test installs some.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace datatest {

// A Base64 key and vector the tests encipher with, and a second key that does not match.
extern const char* const kKey;
extern const char* const kIV;
extern const char* const kOtherKey;

class DataTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  void frames(int n);
  void writeContent(const std::string& rel, const std::string& text);

  // A component of class T on a new object, configured before it wakes (awake runs at the end).
  template <class T>
  T* make(const std::string& name, const std::function<void(T&)>& configure = {}) {
    engine::GameObject* g = engine::GameObject::create(name);
    g->setActive(false);
    T* c = g->template addComponent<T>();
    if (configure) configure(*c);
    g->setActive(true);
    return c;
  }

  std::unique_ptr<engine::Engine> engine_;
  engine::Scene* scene = nullptr;
  std::filesystem::path content;
  std::filesystem::path dataFolder;
};

}  // namespace datatest
