#pragma once
// The preference bundle placed in scenes; stored values name it through PrefsId.
#include "framework/data/PrefsBundleStatic.h"

class PrefsBundle : public PrefsBundleStatic {
  TW_CLASS(PrefsBundle, PrefsBundleStatic)
};
