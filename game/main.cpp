// Tumblewisp: the program. Starts the engine, loads the boot scene and runs the frame loop;
// optionally replays or records input, starts a run of a level, lets the autoplay steer, and
// prints one report line per run to stdout.
#include <cstdio>
#include <utility>

#include "game/Options.h"
#include "game/Program.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = Options::parse(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "tumblewisp: %s\n%s\n", error.c_str(), Options::usage());
    return 2;
  }
  if (options->help) {
    std::printf("%s\n", Options::usage());
    return 0;
  }
  Program program(std::move(*options));
  if (!program.start()) return program.exitCode();
  program.run();
  return program.finish();
}
