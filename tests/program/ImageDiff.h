#pragma once
// Compares two RGBA8 images the way a screenshot check needs: a mean absolute channel
// difference and the share of pixels that differ by more than a noise level, so that
// rasterization noise passes and a missing sprite or a shifted view does not.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RgbaImage {
  int width = 0;                 // pixels per row
  int height = 0;                // rows
  std::vector<uint8_t> rgba;     // width * height * 4 bytes, rows top first

  // Reads a PNG (or JPEG) file; nullopt with the reason in `error`.
  static std::optional<RgbaImage> load(const std::string& path, std::string& error);
};

struct ImageTolerance {
  int pixelNoise = 24;            // a pixel differs when one of its channels moved by more
  double maxMeanDifference = 3.0; // mean absolute difference over all channels, 0..255
  double maxDifferingShare = 0.0005;  // share of differing pixels, 0..1
};

struct ImageDifference {
  bool sameSize = false;          // both images have the same, non-zero size
  double meanDifference = 0;      // mean absolute channel difference, 0..255
  double differingShare = 0;      // share of pixels beyond the noise level, 0..1

  // Within the tolerance (never for images of different sizes).
  bool within(const ImageTolerance& tolerance) const;
  // "mean 0.12, differing 0.03%" for failure messages.
  std::string describe() const;
};

ImageDifference compareImages(const RgbaImage& a, const RgbaImage& b, int pixelNoise);
