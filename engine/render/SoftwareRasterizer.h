#pragma once
// Our own triangle rasterizer over an RGBA8 texture: pixel centres at half pixels, a top-left
// fill rule (triangles sharing an edge touch each pixel once), colours and texture
// coordinates interpolated across the triangle (affine), nearest or bilinear sampling with
// clamp or repeat, alpha and additive blending, and clipping to a rectangle. Coverage is
// decided on vertex positions in fixed point (1/256 pixel) a row span at a time; spans with one
// colour blend in integers and read texels in runs that need no wrapping.
#include <memory>

#include "engine/render/RenderFrame.h"

namespace engine {

class Texture;

class SoftwareRasterizer {
public:
  // Draws a pass into the target (which must have the pass's size times `scale`); `scale`
  // multiplies every coordinate (supersampling). `bilinear` false forces nearest sampling.
  static void drawPass(const RenderPass& pass, Texture& target, int scale = 1, bool bilinear = true);
  // Fills a rectangle (pixels, clipped to the target) with a colour, without blending.
  static void fillRect(Texture& target, Rect rect, Color color);
  // Averages each scale x scale block of `source` into a pixel of `target`.
  static void downsample(const Texture& source, Texture& target, int scale);
  // Draws the screen passes of a frame over black into `framebuffer` (made or resized to
  // the screen), supersampled through `scratch` when the quality level antialiases. Passes
  // that a later pass's clear covers whole are left out: nothing of them would show.
  static void drawScreen(const RenderFrame& frame, std::shared_ptr<Texture>& framebuffer, std::unique_ptr<Texture>& scratch);
};

}  // namespace engine
