#pragma once
// The build variants in which an object or feature is active: flags for the build modes, the
// content editions and the platforms. On this platform only the Android flag counts.
#include "engine/reflect/Class.h"

class JSONParamizerStatic;

class VersionMask {
  TW_CLASS(VersionMask, void)
public:
  virtual ~VersionMask() = default;

  bool debug = true;        // build mode DEBUG
  bool alpha = true;        // build mode ALPHA
  bool beta = true;         // build mode BETA
  bool userTesting = true;  // build mode USER_TESTING
  bool production = true;   // build mode PRODUCTION
  bool lite = true;         // content edition LITE
  bool full = true;         // content edition FULL
  bool android = true;      // the Android platform
  bool iOs = true;          // the iOS platform (kept, never read here)
  bool webGl = true;        // the WebGL platform (kept, never read here)

  // Whether the running variant is among those selected: with a Version registered its mode's
  // and edition's flags must be set; then the Android flag decides.
  bool isActive() const;

  // Whether the item belongs to the running content edition: its record's "versionLimit" is
  // missing or empty, or names the edition exactly ("LITE", "FULL"). Without a Version the
  // edition is taken as FULL, the default of a build.
  template <class ItemT>
  static bool isItemActive(const ItemT& item) {
    return isDataActive(item._data());
  }
  // The same test on an item's data.
  static bool isDataActive(const JSONParamizerStatic& data);
};
