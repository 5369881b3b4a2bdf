// The preference store's file as the program finds it in the data folder: any bytes open (a
// damaged file is set aside and the store starts afresh), read and save without a fault.
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "FuzzInput.h"
#include "engine/platform/PrefsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quiet();
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("tw-fuzz-prefs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(entry.path(), ec);
  const std::string path = (dir / "prefs.db").string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  {
    engine::PrefsStore store;
    if (store.open(path)) {
      store.getInt("EnergyTutorialDialogShown");
      store.getString("Commodities_PART0");
      store.setInt("fuzz", 1);
      store.save();
    }
  }
  return 0;
}
