#pragma once
// A configuration asset that exists once: the first live asset of the class, else the packaged
// resource named after the class (a JSON object of its registered fields). T declares
// TW_CLASS(T, void) and derives from SingletonDataAsset<T>.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/json/JSON.h"
#include "engine/platform/Resources.h"
#include "engine/reflect/FieldCodec.h"

template <class T>
class SingletonDataAsset {
public:
  SingletonDataAsset() { liveAssets().push_back(this); }
  SingletonDataAsset(const SingletonDataAsset&) : SingletonDataAsset() {}
  SingletonDataAsset& operator=(const SingletonDataAsset&) = default;
  virtual ~SingletonDataAsset() {
    std::erase(liveAssets(), this);
    if (_instance == this) _instance = nullptr;
  }

  // The asset, or null after the error line; a found asset is kept for every later call.
  static T* Instance();

private:
  // Never freed: assets held in statics may go after it at exit.
  static std::vector<SingletonDataAsset*>& liveAssets() {
    static auto* assets = new std::vector<SingletonDataAsset*>();
    return *assets;
  }
  static inline SingletonDataAsset* _instance = nullptr;
  static inline std::unique_ptr<T> _loaded;  // the one read from the packaged resource
};

template <class T>
T* SingletonDataAsset<T>::Instance() {
  if (_instance) return static_cast<T*>(_instance);
  auto& live = liveAssets();
  if (!live.empty()) {
    _instance = live.front();
    return static_cast<T*>(_instance);
  }
  const std::string name = T::staticType().name();
  if (auto text = engine::Resources::loadText(name)) {
    std::string error;
    auto json = engine::JSONNode::parse(*text, &error);
    auto asset = std::make_unique<T>();
    if (json && json->isObject() && engine::readFields(T::staticType(), asset.get(), *json, nullptr, error)) {
      _loaded = std::move(asset);
      _instance = _loaded.get();
      return _loaded.get();
    }
    engine::Log::error(engine::cat("SingletonDataAsset: ", name, ": ", error.empty() ? "not a JSON object" : error));
  }
  engine::Log::error(engine::cat("Could not find DataAsset of type ", name));
  return nullptr;
}
