#pragma once
// A preference bundle kept apart per platform by its scene settings; it behaves as a bundle.
#include "framework/data/PrefsBundle.h"

class PrefsBundlePlatformDependant : public PrefsBundle {
  TW_CLASS(PrefsBundlePlatformDependant, PrefsBundle)
};
