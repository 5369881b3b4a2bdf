#include "Options.h"

#include <charconv>
#include <string_view>

namespace {
template <class T>
bool number(std::string_view text, T& out) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size();
}
}  // namespace

const char* Options::usage() {
  return "usage: tumblewisp [--headless] [--frames N] [--data-dir DIR] [--content DIR] [--seed N] [--input FILE] [--screenshot FILE] [--physics-debug]";
}

std::optional<Options> Options::parse(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&](std::string_view& out) {
      if (i + 1 >= argc) {
        error = std::string(a) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string_view v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      if (!number(v, o.frames) || o.frames < 0) {
        error = "--frames needs a whole number of 0 or more";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      uint64_t s;
      if (!value(v)) return std::nullopt;
      if (!number(v, s)) {
        error = "--seed needs a whole number";
        return std::nullopt;
      }
      o.seed = s;
    } else if (a == "--data-dir") {
      if (!value(v)) return std::nullopt;
      o.dataDir = v;
    } else if (a == "--content") {
      if (!value(v)) return std::nullopt;
      o.contentDir = v;
    } else if (a == "--physics-debug") {
      o.physicsDebug = true;
    } else if (a == "--input") {
      if (!value(v)) return std::nullopt;
      o.input = v;
    } else if (a == "--screenshot") {
      if (!value(v)) return std::nullopt;
      if (v.empty()) {
        error = "--screenshot needs a file name";
        return std::nullopt;
      }
      o.screenshot = v;
    } else {
      error = "unknown argument " + std::string(a);
      return std::nullopt;
    }
  }
  return o;
}
