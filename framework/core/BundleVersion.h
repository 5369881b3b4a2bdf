#pragma once
// The app's version, as stored beside saved missions, compared by server news and shown by the version label.
namespace BundleVersion {
inline constexpr const char* version = "1.2.1";
}
