/*
 * Captures the screen into a ring of textures and, when asked, into PNG files. A key press or a
 * direct call starts a coroutine that waits for the end of the frame, reads the pixels, makes them
 * opaque and puts the texture in the next slot. The file carries the slot's number, so it is
 * overwritten when the ring comes round.
 */
#include "services/Screenshots.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/platform/DataFolder.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Texture.h"
#include "engine/services/Services.h"
#include "engine/services/SystemInfo.h"

using namespace engine;

TW_REGISTER(Screenshots) {
  r.field("screenshotAmount", &Screenshots::screenshotAmount);
  r.field("nextScreenshotIndex", &Screenshots::nextScreenshotIndex).notScene();
  r.field("saveToDataFolder", &Screenshots::saveToDataFolder);
  r.field("captureKey", &Screenshots::captureKey);
  r.method("capture", &Screenshots::capture);
}

void Screenshots::awake() {
  if (screenshotAmount < 1) {
    Log::warning(cat("Screenshots: ", screenshotAmount, " slots asked; 1 kept"));
    screenshotAmount = 1;
  }
  // Drops earlier captures; get() answers null for a slot until a capture fills it.
  screenshots.assign(size_t(screenshotAmount), nullptr);
  nextScreenshotIndex = 0;
}

void Screenshots::update() {
  if (captureKey != KeyCode::None && Input::keyPressed(captureKey)) capture();
}

void Screenshots::capture() { startCoroutine(captureAtEndOfFrame()); }

std::shared_ptr<Texture> Screenshots::get(int index) const {
  return index >= 0 && size_t(index) < screenshots.size() ? screenshots[size_t(index)] : nullptr;
}

std::string Screenshots::fileName(int index) { return cat("screenshots/screenshot_", index, ".png"); }

Routine Screenshots::captureAtEndOfFrame() {
  co_await WaitEndOfFrame{};
  SystemInfo* system = Services::systemInfo();
  std::shared_ptr<ScreenPixels> screen = system ? system->readScreen() : nullptr;
  // Four bytes a pixel are required: a 100 by 50 screen must bring 20000. Multiplying as size_t
  // keeps a large screen from overflowing int.
  if (!screen || screen->width <= 0 || screen->height <= 0 ||
      screen->rgba.size() != size_t(screen->width) * size_t(screen->height) * 4) {
    Log::error("Screenshots: the screen could not be read");
    co_return;
  }
  // Captures are opaque: what the screen shows, without its alpha.
  std::vector<uint8_t> rgb = std::move(screen->rgba);
  // Alpha is the fourth byte of each pixel: indices 3, 7, 11 and so on.
  for (size_t i = 3; i < rgb.size(); i += 4) rgb[i] = 255;
  std::shared_ptr<Texture> image = Texture::fromPixels(screen->width, screen->height, std::move(rgb));
  if (!image) co_return;
  // The amount is a public field and may have changed since awake; resizing keeps the captures in
  // the slots that remain.
  if (screenshots.size() != size_t(std::max(screenshotAmount, 1))) screenshots.resize(size_t(std::max(screenshotAmount, 1)));
  int index = std::clamp(nextScreenshotIndex, 0, int(screenshots.size()) - 1);
  screenshots[size_t(index)] = image;
  // With 3 slots, slot 2 is followed by (2 + 1) % 3 = 0.
  nextScreenshotIndex = (index + 1) % int(screenshots.size());
  if (!saveToDataFolder) co_return;
  std::optional<std::string> path = DataFolder::resolve(fileName(index));
  std::error_code ec;
  // With the error code a failure does not throw; savePNG then decides what is logged.
  if (path) std::filesystem::create_directories(std::filesystem::path(*path).parent_path(), ec);
  if (path && image->savePNG(*path))
    Log::info(cat("Screenshots: saved ", *path));
  else
    Log::error(cat("Screenshots: could not write ", fileName(index), " to the data folder"));
}
