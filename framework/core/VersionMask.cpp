/*
 * Decides whether an object or an item belongs to the running variant. isActive checks the mask's
 * own flags in turn, and isDataActive compares a limit text in the data with the edition's name.
 * Both ask for a Version instance before reading it and have a fallback when there is none.
 */
#include "framework/core/VersionMask.h"

#include "framework/data/JSONParamizerStatic.h"
#include "engine/reflect/Registry.h"
#include "framework/core/Version.h"

TW_REGISTER(VersionMask) {
  r.field("debug", &VersionMask::debug);
  r.field("alpha", &VersionMask::alpha);
  r.field("beta", &VersionMask::beta);
  r.field("userTesting", &VersionMask::userTesting);
  r.field("production", &VersionMask::production);
  r.field("lite", &VersionMask::lite);
  r.field("full", &VersionMask::full);
  r.field("android", &VersionMask::android);
  r.field("iOs", &VersionMask::iOs);
  r.field("webGl", &VersionMask::webGl);
}

bool VersionMask::isActive() const {
  if (Version::hasInstance()) {
    const Version* v = Version::i();
    // Starts as false, so a mode outside the enum makes the mask inactive.
    bool modeOn = false;
    switch (v->_mode()) {
      case Version::Mode::DEBUG: modeOn = debug; break;
      case Version::Mode::ALPHA: modeOn = alpha; break;
      case Version::Mode::BETA: modeOn = beta; break;
      case Version::Mode::USER_TESTING: modeOn = userTesting; break;
      case Version::Mode::PRODUCTION: modeOn = production; break;
    }
    if (!modeOn) return false;
    bool contentOn = false;
    switch (v->_content()) {
      case Version::Content::LITE: contentOn = lite; break;
      case Version::Content::FULL: contentOn = full; break;
    }
    if (!contentOn) return false;
  }
  // Without a Version the mode and edition flags are skipped and this flag alone decides.
  return android;
}

bool VersionMask::isDataActive(const JSONParamizerStatic& data) {
  std::optional<std::string> limit = data.getString("versionLimit");
  if (!limit || limit->empty()) return true;
  Version::Content content = Version::hasInstance() ? Version::i()->_content() : Version::Content::FULL;
  // The match is exact and case-sensitive: in the LITE edition "LITE" passes, while "FULL" and
  // "lite" do not.
  return *limit == Version::contentName(content);
}
