// The software rasterizer as it was before spans and fixed-point edges, kept only so that the
// raster benchmark can print how much faster the engine's one draws the same frame.
#pragma once
#include <memory>

#include "engine/render/RenderFrame.h"
#include "engine/render/Texture.h"

namespace previous_raster {
void drawScreen(const engine::RenderFrame& frame, std::shared_ptr<engine::Texture>& framebuffer,
                std::unique_ptr<engine::Texture>& scratch);
}
