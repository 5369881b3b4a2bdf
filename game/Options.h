#pragma once
// Command-line options of the program.
#include <cstdint>
#include <optional>
#include <string>

struct Options {
  bool headless = false;            // no window, no audio device, virtual clock
  int64_t frames = -1;              // stop after this many frames (-1: run until quit)
  std::string dataDir;              // persistent data folder (empty: the platform default)
  std::string contentDir;           // game content folder (empty: the one built in)
  std::optional<uint64_t> seed;     // fixes random numbers
  bool physicsDebug = false;        // outline colliders, joints and contacts
  std::string input;                // scripted input (timed touches and keys) to play
  std::string screenshot;           // PNG file that gets the last frame (empty: none)

  // Parses argv; on a bad or unknown argument returns nullopt with the reason in `error`.
  static std::optional<Options> parse(int argc, char** argv, std::string& error);
  static const char* usage();
};
