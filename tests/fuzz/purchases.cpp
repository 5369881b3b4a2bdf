// The purchase backend's files: the ledger of the data folder and the product list. The first
// byte chooses the reader. A ledger that reads is written and read back to the same entries.
#include "FuzzInput.h"
#include "engine/json/JSON.h"
#include "engine/services/LocalPurchases.h"

using engine::LocalPurchases;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quiet();
  if (size == 0) return 0;
  std::string_view text = fuzz::text(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    auto ledger = LocalPurchases::parseLedger(text);
    if (!ledger) return 0;
    auto again = LocalPurchases::parseLedger(LocalPurchases::ledgerText(*ledger));
    if (!again || again->size() != ledger->size()) __builtin_trap();
    for (size_t i = 0; i < ledger->size(); ++i) {
      const auto &a = (*ledger)[i], &b = (*again)[i];
      if (a.id != b.id || a.productId != b.productId || a.state != b.state || a.delivered != b.delivered ||
          a.time != b.time)
        __builtin_trap();
    }
  } else if (auto doc = engine::JSONNode::parse(text)) {
    std::string problem;
    LocalPurchases::parseProducts(*doc, problem);
  }
  return 0;
}
