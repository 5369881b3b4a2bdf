// Data components stored in preference parts: the stored count and parts are read back as
// the game reads them (zero bytes separate the count and the parts in the input), and a text
// written in parts reads back whole.
#include <charconv>

#include "FuzzInput.h"
#include "engine/core/Text.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/PrefsStore.h"
#include "engine/platform/Unicode.h"
#include "framework/data/JSONIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quiet();
  // In memory only: never opened on a file.
  static engine::PrefsStore* store = [] {
    auto* s = new engine::PrefsStore();
    engine::Prefs::install(s);
    return s;
  }();
  store->deleteAll();
  std::string_view text = fuzz::text(data, size);
  std::vector<std::string_view> pieces;
  for (size_t from = 0; from <= text.size();) {
    size_t end = std::min(text.find('\0', from), text.size());
    pieces.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  int count = 0;
  std::from_chars(pieces[0].data(), pieces[0].data() + pieces[0].size(), count);
  engine::Prefs::setInt("doc_PARTCOUNT", count);
  for (size_t i = 1; i < pieces.size(); ++i) engine::Prefs::setString(engine::cat("doc_PART", i - 1), pieces[i]);
  if (auto stored = JSONIO::loadMultipartStringfromPrefs("doc")) {
    JSONIO::parseJsonStr(*stored, false, true, false);
    JSONIO::parseJsonStr(*stored, true, true, false);
  }

  if (engine::Unicode::isValidUtf8(text)) {
    const int length = 1 + int(size % 7);  // short parts, so that boundaries fall everywhere
    JSONIO::writeMultipartStringToPrefs("whole", text, length);
    auto back = JSONIO::loadMultipartStringfromPrefs("whole");
    if (!text.empty() && back != std::string(text)) __builtin_trap();
  }
  return 0;
}
