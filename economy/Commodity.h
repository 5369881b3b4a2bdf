#pragma once
// A counted thing the player owns (coins, energy, ...): an amount and a maximum stored in a
// preference bundle as {"amount", "maxAmount"} after every change, and the paying (dec) and
// granting (add) operations every price and reward rests on. Messages open in the scene's
// message box; sounds and the commodity statistics are reached through their contracts.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/CommodityMessage.h"
#include "economy/CommodityStore.h"
#include "economy/StaticCommodity.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/data/PrefsId.h"
#include "framework/core/NotificationContent.h"
#include "ui/MessageBoxView.h"

class Commodity : public StaticCommodity {
  TW_CLASS(Commodity, StaticCommodity)
public:
  using Action = std::function<void()>;

  // Bundle and key of the stored amounts.
  PrefsId prefsId;
  // Current amount; read from storage.
  float amount = 0;
  // Maximum; read from storage.
  float maxAmount = 0;
  // A payment larger than the amount still succeeds.
  bool canBeNegative = false;
  // The maximum limits gains that ask to be cropped.
  bool hasMaxLimit = false;
  // Amounts are rounded to whole numbers (halves to even) when stored or read.
  bool keepAsInt = true;
  // Payments always fail.
  bool closed = false;
  // The store that sells more of this commodity; may be empty.
  engine::Ref<CommodityStore> store;
  // Open the store at once instead of the not-enough message.
  bool notEnoughGoDirectlyToStore = false;
  // Banner shown when the player lacks the amount (when it has a text).
  std::shared_ptr<NotificationContent> notEnoughtNotification;
  // Not-enough message when a store exists; its answer drives the flow.
  MessageBoxView notEnoughtMessage;
  // Not-enough message when there is no store.
  MessageBoxView notEnoughtMessageNoStore;
  // A gain does not fit under the maximum; OK opens the store.
  MessageBoxView storageTooSmallMessage;
  // The commodity is already at its maximum.
  MessageBoxView allreadyFullMessage;
  // Sound ids of a gain and a payment; empty plays nothing.
  std::string addSoundFx, decSoundFx;
  // Raised when the not-enough flow starts / ends.
  engine::Event<> startGetMoreQuestionNotification;
  engine::Event<> endGetMoreQuestionNotification;
  // Raised when a payment with dialogs is tried while closed.
  engine::Event<> currencyUsedWhileClosedEvent;
  // Raised with the message when one of the commodity's views has gone to the scene's message
  // box (shown, or queued behind another).
  engine::Event<CommodityMessage> messageOpenedNotification;
  // Raised when the store reports a purchase during a not-enough flow: the flow's pending retry
  // actions listen here, each for one raise (a retry that fails again adds itself anew).
  engine::Event<> callAfterPurchaseNotification;
  // Gains and payments go to the commodity statistics.
  bool includeInCommodityAnalytics = false;
  // The stored amount or maximum was no number a float holds (logged, its text kept): it
  // starts again from its default.
  bool storedDamaged = false;

  void awake() override;

  std::string _id() const;
  float _amount() const { return amount; }
  float _maxAmount() const { return maxAmount; }
  float _amountMissingFromMax() const { return maxAmount - amount > 0 ? maxAmount - amount : 0; }
  float _fraction() const;
  bool _isFull() const { return amount >= maxAmount; }
  bool _keepAsInt() const { return keepAsInt; }
  CommodityStore* _store() const { return store.get(); }
  engine::Event<>& _startGetMoreQuestionNotification() { return startGetMoreQuestionNotification; }
  engine::Event<>& _endGetMoreQuestionNotification() { return endGetMoreQuestionNotification; }
  // Retry actions waiting for a purchase in the current flow.
  size_t _pendingRetryCount() const { return _retries.size(); }
  using StaticCommodity::getAmountString;
  std::string getAmountString(bool withUnit) { return getAmountString(amount, withUnit); }

  virtual void resetAmounts();
  virtual void amountChanged();
  virtual bool canBeDec(float amount, bool triggerDialogs, Action callAfterPurchase = {});
  virtual bool add(float amount, bool triggerDialogs, bool cropAmountToMax);
  virtual bool dec(float amount, bool triggerDialogs, const std::string& placement = {}, Action callAfterPurchase = {});
  virtual bool isAtMaxAmount(bool triggerDialogs);
  virtual void setMaxAmount(float to);
  virtual void addMaxAmount(float by);

  bool canBeAdded(float amount, bool triggerDialogs, bool cropAmountToMax);
  bool setAsMax(bool triggerDialogs);
  void setClosed(bool to) { closed = to; }
  float getRoundedValue(float value) const;
  // The range an amount keeps to.
  float lowestAmount() const;
  float highestAmount() const;
  // The nearest whole number; an exact half goes to the even neighbour.
  static float roundHalfToEven(float value);
  void openStore();
  void notEnoughtDialogReady(CommodityMessageResult result);
  void storageTooSmallDialogReady(CommodityMessageResult result);
  void onStoreClose();

protected:
  // The payment without the virtual refusal test re-run by subclasses.
  bool commodityDec(float amount, bool triggerDialogs, Action callAfterPurchase);
  void openMessage(CommodityMessage m);
  void readStored();

private:
  void endFlow();
  // The relay: raises callAfterPurchaseNotification; the retries it ran are let go.
  void runRetries();
  // After a gain or payment: the configured sound, and the commodity statistics.
  void changed(const std::string& soundFx, float amount, bool generated);
  void hookStoreClose();

  std::vector<engine::Subscription> _retries;  // the retries on callAfterPurchaseNotification
  engine::Subscription _relay;               // raises callAfterPurchaseNotification on the store's purchase event
  engine::Ref<CommodityStore> _relayStore;   // the store the relay is on
  engine::Subscription _endListener;         // raises the end event on the store's close
  engine::Subscription _closeListener;       // onStoreClose on the store's close
};
