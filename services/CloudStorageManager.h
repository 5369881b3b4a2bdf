#pragma once
// The game's keyed text storage in the cloud save. What it does now: reads and writes records
// through the engine's installed CloudSave provider; a read answers only what the provider
// answers before the call returns (the local provider does), else empty text, which readers
// treat as nothing stored. The upload and download flows with their dialogs are not here yet.
#include <string>
#include <string_view>

// The singleton slot names classes through the registry.
#include "engine/reflect/TypeInfo.h"
#include "framework/core/Singleton.h"

class CloudStorageManager : public SingletonBehaviour<CloudStorageManager> {
  TW_CLASS(CloudStorageManager, engine::Behaviour)
public:
  // The text stored under the key; empty when nothing is stored, no provider is installed or
  // the provider answers later.
  static std::string readStringFromCloud(std::string_view key);
  // Stores the text under the key; without a provider nothing happens. Failures are logged.
  static void writeStringToCloud(std::string_view key, std::string text);
};
