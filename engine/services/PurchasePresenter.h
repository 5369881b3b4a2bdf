#pragma once
// What shows LocalPurchases' purchase sheet. The engine knows no scenes, so the sheet is a scene
// behaviour that installs itself here; without one a purchase that needs the player's answer
// fails.
#include <functional>

#include "engine/services/PurchaseService.h"

namespace engine {

class PurchasePresenter {
public:
  virtual ~PurchasePresenter() = default;

  // Asks the player whether to buy the product; `answer` runs once, with true for Buy and false
  // for Cancel (also when the sheet goes away unanswered), now or in a later frame.
  using Answer = std::function<void(bool buy)>;
  virtual void present(const PurchaseProduct& product, Answer answer) = 0;
  // Whether a question is showing now (asked and not yet answered).
  virtual bool isPresenting() const = 0;

  // The presenter asked from now on (not owned); null uninstalls.
  static void install(PurchasePresenter* presenter);
  // Uninstalls it when it is the installed one.
  static void uninstall(PurchasePresenter* presenter);
  static PurchasePresenter* installed();
};

}  // namespace engine
