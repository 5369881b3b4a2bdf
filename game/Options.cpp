/*
 * Turns argv into an Options value in one pass from left to right, then checks the combinations
 * that no single option can judge. Inside parse(), the lambdas value and named fetch an option's
 * argument and move the index past it, while number and allDigits judge its text. Any problem puts
 * a message in error and returns nullopt, so the caller gets either a complete set or nothing.
 * Parsing goes on after --help, so a bad argument behind it still fails.
 */
#include "Options.h"

#include <charconv>
#include <filesystem>
#include <string_view>

#include "services/DeepLinkManager.h"

namespace {
// Succeeds only if the whole text is one number that fits T: "12" passes, while "", "12x", " 12"
// and "+12" fail. A failed call may still have changed out ("12x" stores 12), so callers must give
// up on false.
template <class T>
bool number(std::string_view text, T& out) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size();
}

// False for empty text, so a bare '@' never counts as having a frame number.
bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}
}  // namespace

// The text ends without a newline. An option added to parse() needs its line here as well.
const char* Options::usage() {
  return "usage: tumblewisp [options]\n"
         "  --help                this text\n"
         "  --headless            no window and no audio device; a virtual clock of 1/60 s per frame\n"
         "  --frames N            stop after N frames\n"
         "  --frame-seconds S     headless: each frame lasts S seconds (0 < S <= 1) instead of 1/60\n"
         "  --seed N              fix random numbers (a replay uses its recorded seed by default)\n"
         "  --level ID            start a run of that level\n"
         "  --autoplay            a built-in controller steers the pet (starts a run)\n"
         "  --record FILE         write this session's input (touches and keys) to FILE\n"
         "  --replay FILE         play recorded or scripted input from FILE (alias: --input)\n"
         "  --screenshot FILE[@FRAME]  write that frame (default: the last) as a PNG (once a session)\n"
         "  --data-dir DIR        the persistent data folder\n"
         "  --content DIR         the game content folder\n"
         "  --physics-debug       outline the physics colliders, joints and contacts\n"
         "  --open-url ADDRESS    open the deep link tumblewisp://ID once the menu shows\n"
         "  --purchase-test       purchases answered by purchase-test.json in the data folder\n"
         "                        (the debug variant always honours it, no other does without this)\n"
         "Each run that ends prints one JSON line to stdout; logs go to stderr.";
}

std::optional<Options> Options::parse(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Moves i only on success. For "--frames 10" at i = 1 it hands out "10" and leaves i at 2, and
    // the loop's own ++i then goes on to the next option.
    auto value = [&](std::string_view& out) {
      if (i + 1 >= argc) {
        error = std::string(a) + " needs a value";
        return false;
      }
      // Apart from -h, a single dash is let through, so "--frames -1" reaches the range check and
      // gets its more exact message.
      std::string_view next = argv[i + 1];
      // A forgotten value would swallow the next option ("--screenshot --headless" writing a
      // file named --headless and running with a window); a file of such a name is ./--name.
      if (next == "-h" || next.starts_with("--")) {
        error = std::string(a) + " needs a value, but " + std::string(next) + " is an option";
        return false;
      }
      out = argv[++i];
      return true;
    };
    // A value that must not be empty.
    auto named = [&](std::string& out, const char* what) {
      // Goes through a local view so that out keeps its old value when the argument is missing or
      // empty.
      std::string_view v;
      if (!value(v)) return false;
      if (v.empty()) {
        error = std::string(a) + " needs " + what;
        return false;
      }
      out = v;
      return true;
    };
    std::string_view v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      // Negative numbers are refused because -1 stands for "not given"; 0 is a real limit and
      // overrides the length a replay recorded.
      if (!number(v, o.frames) || o.frames < 0) {
        error = "--frames needs a whole number of 0 or more";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      uint64_t s;
      if (!value(v)) return std::nullopt;
      // The type is unsigned, so "-1" fails here, as does anything above 64 bits.
      if (!number(v, s)) {
        error = "--seed needs a whole number";
        return std::nullopt;
      }
      o.seed = s;
    } else if (a == "--data-dir") {
      // An empty one would quietly mean the player's own folder.
      if (!named(o.dataDir, "a folder name")) return std::nullopt;
    } else if (a == "--content") {
      if (!named(o.contentDir, "a folder name")) return std::nullopt;
    } else if (a == "--physics-debug") {
      o.physicsDebug = true;
    } else if (a == "--purchase-test") {
      o.purchaseTest = true;
    } else if (a == "--replay" || a == "--input") {
      // The error_code overload below does not throw: a path that does not exist is simply no
      // folder, and passes this check.
      if (!named(o.replay, "a file name")) return std::nullopt;
      // A folder reads as an empty script: the session would play nothing and look fine.
      if (std::error_code ec; std::filesystem::is_directory(o.replay, ec)) {
        error = std::string(a) + " needs a file, but " + o.replay + " is a folder";
        return std::nullopt;
      }
    } else if (a == "--frame-seconds") {
      if (!value(v)) return std::nullopt;
      // A slow device's frames, for what watches the frame rate; the clock must move.
      double s = 0;
      // Written as a negated range so that "nan", which from_chars accepts, is refused too;
      // testing s <= 0 || s > 1 would let it through.
      if (!number(v, s) || !(s > 0 && s <= 1)) {
        error = "--frame-seconds needs a number of seconds above 0 and at most 1";
        return std::nullopt;
      }
      o.frameSeconds = s;
    } else if (a == "--record") {
      if (!named(o.record, "a file name")) return std::nullopt;
    } else if (a == "--level") {
      if (!named(o.level, "a level id")) return std::nullopt;
    } else if (a == "--open-url") {
      if (!named(o.openUrl, "a tumblewisp:// address")) return std::nullopt;
      // Only checked here: the full address is kept, and the program extracts the id again when it
      // sets up its modules.
      if (DeepLinkManager::idFromAddress(o.openUrl).empty()) {
        error = "--open-url needs a tumblewisp://ID address (letters, digits, '_', '-', '.'), not " + o.openUrl;
        return std::nullopt;
      }
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--screenshot") {
      // One frame is read back per session: a second one would quietly replace the first.
      if (!o.screenshot.empty()) {
        error = "--screenshot can be given once; " + o.screenshot;
        // The frame was cut off the stored name, so it is put back to show the argument as it was
        // typed.
        if (o.screenshotFrame) error += "@" + std::to_string(*o.screenshotFrame);
        error += " is already asked for";
        return std::nullopt;
      }
      if (!named(o.screenshot, "a file name")) return std::nullopt;
      // FILE@FRAME; an '@' not followed by digits only belongs to the file name.
      size_t at = o.screenshot.rfind('@');
      // The last '@' decides, so "a@1@2" means frame 2 of the file "a@1".
      if (at != std::string::npos && at + 1 == o.screenshot.size()) {
        error = "--screenshot needs a frame number after '@'";
        return std::nullopt;
      }
      if (at != std::string::npos && allDigits(std::string_view(o.screenshot).substr(at + 1))) {
        int64_t frame = 0;
        // All digits can still be too large for int64_t, which number() reports; 0 is refused
        // because frames count from 1 here.
        if (!number(std::string_view(o.screenshot).substr(at + 1), frame) || frame < 1) {
          error = "--screenshot needs a frame number of 1 or more after '@'";
          return std::nullopt;
        }
        // "@12" would leave an empty name, which elsewhere means that no screenshot was asked for.
        if (at == 0) {
          error = "--screenshot needs a file name before '@'";
          return std::nullopt;
        }
        o.screenshotFrame = frame;
        o.screenshot.resize(at);
      }
    } else {
      // Options are matched whole, so "--frames=10" and stray file names end up here.
      error = "unknown argument " + std::string(a);
      return std::nullopt;
    }
  }
  // The combinations are checked after the loop so that the order of the options does not matter.
  if (o.autoplay && !o.replay.empty()) {
    error = "--autoplay and --replay cannot be used together: both drive the input";
    return std::nullopt;
  }
  if (o.frameSeconds && !o.headless) {
    error = "--frame-seconds needs --headless: a window runs on the real clock";
    return std::nullopt;
  }
  // Both names are empty by default, so equality alone would refuse a plain start.
  if (!o.record.empty() && o.record == o.replay) {
    error = "--record and --replay name the same file";
    return std::nullopt;
  }
  // Applies only when --frames was given: with --frames 100, frame 100 is accepted and 101 is
  // refused. A length recorded in a replay is not known yet.
  if (o.screenshotFrame && o.frames >= 0 && *o.screenshotFrame > o.frames) {
    error = "--screenshot frame " + std::to_string(*o.screenshotFrame) + " comes after the last frame (--frames " +
            std::to_string(o.frames) + ")";
    return std::nullopt;
  }
  return o;
}
