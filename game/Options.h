#pragma once
// Command-line options of the program.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

struct Options {
  bool help = false;                // print the usage and stop
  bool headless = false;            // no window, no audio device, virtual clock
  int64_t frames = -1;              // stop after this many frames (-1: run until quit)
  std::string dataDir;              // persistent data folder (empty: the platform default)
  std::string contentDir;           // game content folder (empty: the one built in)
  std::optional<uint64_t> seed;     // fixes random numbers
  bool physicsDebug = false;        // outline colliders, joints and contacts
  bool purchaseTest = false;        // purchase-test.json answers purchases in any variant
  std::string replay;               // recorded or scripted input (timed touches and keys) to play
  std::string record;               // file that gets the input of this session (empty: none)
  std::string level;                // level id to start a run of (empty: the game's own flow)
  bool autoplay = false;            // the built-in controller steers the pet
  std::string screenshot;           // PNG file that gets a frame (empty: none)
  std::optional<int64_t> screenshotFrame;  // frame of the screenshot (none: the last)
  std::optional<double> frameSeconds;      // headless: the virtual clock's step (none: 1/60 s)
  std::string openUrl;              // a "tumblewisp://<deep link id>" address opened once the menu shows
  // Headless: the date the virtual clock starts at (none: now). Set by tests, no argument sets it.
  std::optional<std::chrono::system_clock::time_point> wallClockStart;

  // Parses argv; on a bad or unknown argument returns nullopt with the reason in `error`.
  static std::optional<Options> parse(int argc, char** argv, std::string& error);
  static const char* usage();
};
