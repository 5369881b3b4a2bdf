// The program's command line: the input is the arguments, separated by zero bytes.
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "game/Options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quiet();
  std::vector<std::string> args{"tumblewisp"};
  std::string_view text = fuzz::text(data, size);
  for (size_t from = 0; from <= text.size();) {
    size_t end = text.find('\0', from);
    if (end == std::string_view::npos) end = text.size();
    args.emplace_back(text.substr(from, end - from));
    from = end + 1;
  }
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string error;
  auto o = Options::parse(int(args.size()), argv.data(), error);
  if (!o && error.empty()) __builtin_trap();  // a refusal always says why
  return 0;
}
