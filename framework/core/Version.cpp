/*
 * Registers the build variant's fields, names their values and decides whether debug tools may
 * run.
 */
#include "framework/core/Version.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(Version) {
  r.field("mode", &Version::mode);
  r.field("content", &Version::content);
}

std::string Version::modeName(Mode mode) {
  switch (mode) {
    case Mode::DEBUG: return "DEBUG";
    case Mode::ALPHA: return "ALPHA";
    case Mode::BETA: return "BETA";
    case Mode::USER_TESTING: return "USER_TESTING";
    case Mode::PRODUCTION: return "PRODUCTION";
  }
  return {};
}

// VersionMask::isDataActive compares these texts with an item's "versionLimit", so changing one
// changes which items are active.
std::string Version::contentName(Content content) {
  switch (content) {
    case Content::LITE: return "LITE";
    case Content::FULL: return "FULL";
  }
  return {};
}

bool Version::debugToolsAllowed() {
  const Version* v = Version::i();
  // The null test comes first, so a missing Version gives false.
  return v && (v->mode == Mode::DEBUG || v->mode == Mode::ALPHA);
}
