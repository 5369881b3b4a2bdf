/*
 * Loads images and measures how far two of them differ, leaving the verdict to a separate
 * tolerance check. The pixel noise level is applied while comparing, the other two limits in
 * within, so callers must pass the noise level themselves.
 */
#include "program/ImageDiff.h"

#include <cstdlib>

#include "engine/core/Text.h"
#include "engine/platform/FileUtil.h"
#include "engine/render/ImageFiles.h"

std::optional<RgbaImage> RgbaImage::load(const std::string& path, std::string& error) {
  bool missing = false;
  auto bytes = engine::FileUtil::readFile(path, &missing);
  if (!bytes) {
    error = engine::cat("cannot read ", path, missing ? " (missing)" : "");
    return std::nullopt;
  }
  RgbaImage image;
  if (!engine::ImageFiles::decode(*bytes, image.width, image.height, image.rgba, error)) return std::nullopt;
  return image;
}

bool ImageDifference::within(const ImageTolerance& tolerance) const {
  return sameSize && meanDifference <= tolerance.maxMeanDifference && differingShare <= tolerance.maxDifferingShare;
}

std::string ImageDifference::describe() const {
  if (!sameSize) return "the sizes differ";
  return engine::cat("mean ", meanDifference, ", differing ", differingShare * 100, "%");
}

ImageDifference compareImages(const RgbaImage& a, const RgbaImage& b, int pixelNoise) {
  ImageDifference d;
  // Two images that failed to load (both empty) must not pass as equal.
  d.sameSize = a.width == b.width && a.height == b.height && a.rgba.size() == b.rgba.size() &&
               a.rgba.size() == size_t(a.width) * size_t(a.height) * 4 && !a.rgba.empty();
  // The measures stay zero here, so sameSize has to be tested before they are read.
  if (!d.sameSize) return d;
  uint64_t total = 0;
  size_t differing = 0;
  for (size_t p = 0; p < a.rgba.size(); p += 4) {
    int worst = 0;
    for (size_t c = 0; c < 4; ++c) {
      int delta = std::abs(int(a.rgba[p + c]) - int(b.rgba[p + c]));
      total += uint64_t(delta);
      if (delta > worst) worst = delta;
    }
    // A pixel counts once, by its worst channel. With noise 24, channel differences of 10, 0, 30
    // and 0 add 40 to the total and make one differing pixel.
    if (worst > pixelNoise) ++differing;
  }
  d.meanDifference = double(total) / double(a.rgba.size());
  d.differingShare = double(differing) / double(a.rgba.size() / 4);
  return d;
}
