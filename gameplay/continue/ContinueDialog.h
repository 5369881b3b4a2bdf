#pragma once
// The continue offer: a modal panel with a countdown bar, the price of the next continue and
// two buttons. Paying continues the run; the exit button or the countdown running out ends it.
// The price climbs a ladder indexed by the continues bought in this run, scaled by a stored
// factor. The countdown is a timer of the timer store, so it runs on real time even while the
// game manager has frozen game time. The result goes out through readyCallback.
#include <memory>
#include <optional>
#include <string>

#include "economy/CommodityValue.h"
#include "economy/SteppedCommodityValue.h"
#include "economy/values/CommodityValueHolder.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/core/Singleton.h"
#include "framework/data/PrefsValue.h"
#include "framework/time/Timer.h"

class CommodityValueDisplay;
class Commodity;

class ContinueDialog : public SingletonBehaviour<ContinueDialog>, public CommodityValueHolder {
  TW_CLASS(ContinueDialog, engine::Behaviour)
public:
  enum class Result { CONTINUE = 0, END = 1, EXIT = 2 };
  using ResultEvent = engine::Event<Result>;

  // Continues bought in the current run; 0 at start and at every run start.
  int continueTimes = 0;
  // Shows the next price.
  engine::Ref<CommodityValueDisplay> priceDisplay;
  // The countdown bar (0 to 1).
  engine::Ref<engine::Slider> slider;
  // The status line; optional.
  engine::Ref<engine::Text> statusInfoText;
  // The price ladder, indexed by continueTimes.
  SteppedCommodityValue continuePrices;
  // Stored factor applied to every price.
  PrefsValueFloat continuePriceMultiplication;
  // Receives the result (the game manager's continueDialogResult).
  ResultEvent readyCallback;
  // The countdown's template; its duration is scene data.
  Timer timer;
  // Sound played when the countdown runs out.
  std::string timeEndedSound;
  // Hidden while the dialog is open, shown after a continue; optional.
  engine::Ref<engine::GameObject> activateAfterContinue;
  // Placement reported with every continue payment.
  std::string sinkPlacementId;
  // The other way to continue, typically watched ads; its button shows only when it names a
  // commodity. Optional.
  CommodityValue watchPrice;
  engine::Ref<engine::GameObject> watchButton;
  // The height the watch button's row adds below the others: the dialog (its content anchored
  // to its top) sheds it while the button is hidden, so no empty band shows where no ad is to
  // watch. 0 keeps the size as laid out.
  float watchRowHeight = 0;
  // The price shown at the last opening.
  CommodityValue lastContinuePrice;
  // The last close was a CONTINUE; cleared by the game manager's end actions.
  bool wasContinued = false;
  // No opening has happened yet.
  bool firstOpen = true;

  ContinueDialog();
  void start() override;
  void update() override;
  void onDestroy() override;

  // Count of continues bought in this run back to 0.
  void reset() { continueTimes = 0; }
  int _continueTimes() const { return continueTimes; }
  bool _wasContinued() const { return wasContinued; }
  // The dialog's object is active, or it stepped aside for the price's store.
  bool _isOpen() const;
  void resetWasContinued() { wasContinued = false; }

  void open();
  void close(Result result);
  void continueButtonPressed();
  // Continues for watchPrice (watching an ad when it is priced in views).
  void watchButtonPressed();
  void exitButtonPressed();

  // The rung for step continueTimes times the stored factor; none for a ladder without rungs.
  std::optional<CommodityValue> getNextContinuePrice() const;

  // Applies the replacers to every rung of continuePrices.
  void replaceValues(const CommodityValueReplacers& replacers) override;

  void setStatusInfoText(const std::string& text);
  void hideStatusInfoText();

  // The countdown's completion listener.
  void timerReady(Timer::Result result, Timer* timer, int count);
  // Listeners on the price commodity's get-more question.
  void buyMoreQuestionStarted();
  void buyMoreQuestionEnded();
  // Does nothing.
  void videoRequestResult() {}

  // The running countdown, while one is in the store.
  const std::shared_ptr<Timer>& _runningTimer() const { return _running; }

  static const char* resultName(Result r);

private:
  // Pays the price with its retry; on success the continue is bought and the dialog closes.
  void pay(const CommodityValue& price, void (ContinueDialog::*retry)());
  void startCountdown();
  void stopCountdown(bool cancel);
  void removeGetMoreListeners();
  // Shows or hides the watch button, with the dialog's height fitted to it.
  void showWatchButton(bool shown);
  void storeOpened();
  void storeClosed();

  std::shared_ptr<Timer> _running;
  // On the shown price's commodity while the dialog is open.
  engine::Subscription _startListener, _endListener;
  // On the watch price's commodity: a view that did not finish gives the countdown back.
  engine::Subscription _watchEndListener;
  // On that commodity's store: the offer steps aside while the store is on.
  engine::Subscription _storeOpenListener, _storeCloseListener;
  bool _steppedAside = false;
  // The watch row's height is in the dialog's size now (as laid out in the scene).
  bool _watchRowIn = true;
};
