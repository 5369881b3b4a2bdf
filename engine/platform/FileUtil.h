#pragma once
// Whole-file reads and crash-safe whole-file writes for arbitrary paths.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileUtil {
public:
  // Replaces the file with the bytes so that a crash at any moment leaves either the old or the
  // new content: temp file beside it, fsync, rename over the target, fsync of the folder.
  // The folder must exist. Failures are logged and give false.
  static bool writeFileAtomic(const std::string& path, std::span<const uint8_t> bytes);
  static bool writeFileAtomic(const std::string& path, std::string_view text);

  // The whole file. A missing file gives nullopt quietly (sets *missing when given); other
  // failures are logged.
  static std::optional<std::vector<uint8_t>> readFile(const std::string& path, bool* missing = nullptr);

  // Flushes a folder's entries (new, renamed or removed names) to disk.
  static bool syncDirectory(const std::string& path);

  // Whether a file name is one of the temp names writeFileAtomic uses (left behind by a crash).
  static bool isTempName(std::string_view fileName);
};

}  // namespace engine
