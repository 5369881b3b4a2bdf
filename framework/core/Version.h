#pragma once
// The build variant: build mode and content edition, set in the scene on one object and read
// through Version::i. The item filter by "versionLimit" comes with the economy's items.
#include <cstdint>
#include <string>

// The singleton slot names classes through the registry.
#include "engine/reflect/TypeInfo.h"
#include "framework/core/Singleton.h"

class Version : public SingletonBehaviour<Version> {
  TW_CLASS(Version, engine::Behaviour)
public:
  enum class Mode : int32_t { DEBUG = 0, ALPHA = 1, BETA = 2, USER_TESTING = 3, PRODUCTION = 4 };
  enum class Content : int32_t { LITE = 0, FULL = 1 };

  // The build mode.
  Mode mode = Mode::DEBUG;
  // The content edition.
  Content content = Content::FULL;

  Mode _mode() const { return mode; }
  Content _content() const { return content; }

  // "DEBUG", "ALPHA", "BETA", "USER_TESTING", "PRODUCTION"; empty for a value outside them.
  static std::string modeName(Mode mode);
  // "LITE", "FULL"; empty for a value outside them.
  static std::string contentName(Content content);

  // Debug tools (grants, preference wipes) run only in DEBUG and ALPHA builds, and not at all
  // without a Version: a scene that forgot it must not wipe a player's data.
  static bool debugToolsAllowed();
};
