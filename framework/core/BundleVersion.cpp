#include "framework/core/BundleVersion.h"
