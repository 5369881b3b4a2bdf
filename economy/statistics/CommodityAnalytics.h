#pragma once
// How much of each covered commodity the player earned and spent, in total (stored) and since
// the app started, and when an item was last received; from these the earning and spending
// rates per second of use and the time needed to earn or spend an amount. A tuning aid: its
// only outputs are the stored document and the report in the log.
//   {"analytics": {"Coins": {"totalUseAmount": 120, "totalGenerateAmount": 340}},
//    "object": {"lastItemReceiveTime": 812.5}}
#include <map>
#include <string>
#include <vector>

#include "contracts/CommodityStatistics.h"
#include "economy/CommodityValue.h"
#include "engine/core/Ref.h"
#include "framework/data/SingletonJSONComponent.h"

class Commodity;
class Item;

class CommodityAnalytics : public SingletonJSONComponent<CommodityAnalytics> {
  TW_CLASS(CommodityAnalytics, JSONComponent)
public:
  static constexpr const char* analyticsKey = "analytics";
  static constexpr const char* objectKey = "object";

  // The commodities covered; empty: every commodity of the scene, found at creation.
  std::vector<engine::Ref<Commodity>> commodities;
  // Total use time (seconds) when an item was last received; -1: never.
  float lastItemReceiveTime = -1;

  std::map<std::string, float> useAmounts, generateAmounts;                // stored totals
  std::map<std::string, float> sessionUseAmounts, sessionGenerateAmounts;  // since the app started

  void generatedCommodity(const Commodity& commodity, float amount);
  void usedCommodity(const Commodity& commodity, float amount);
  void receivedItem(const Item& item);

  float getTotalUsedAmountFor(const Commodity& commodity) const;
  float getTotalGeneratedAmountFor(const Commodity& commodity) const;
  float getSessionUsedAmountFor(const Commodity& commodity) const;
  float getSessionGeneratedAmountFor(const Commodity& commodity) const;
  // Per second of total use / of this session; 0 without an amount or without time.
  float getUseRateFor(const Commodity& commodity) const;
  float getGenerateRateFor(const Commodity& commodity) const;
  float getSessionUseRateFor(const Commodity& commodity) const;
  float getSessionGenerateRateFor(const Commodity& commodity) const;
  // Seconds to earn or spend the value at the matching rate; -1 when that rate is 0.
  float estimateTimeNeededToGenerate(const CommodityValue& value) const;
  float estimateSessionTimeNeededToGenerate(const CommodityValue& value) const;
  float estimateTimeNeededToUse(const CommodityValue& value) const;
  float estimateSessionTimeNeededToUse(const CommodityValue& value) const;
  // Total use time since the last received item; -1 when none was received.
  float getTimeSinceReceivedItem() const;

  // Writes the totals now; counting marks the document changed, so it is also written with the
  // frame's other stored changes.
  void save();
  void writeToLocalStorage() override;
  std::string debugReport() const;
  void printDebugReport() const;
  void readFromLocalStorage() override;

  // Rounds to two decimals, an exact half to the even neighbour.
  static double roundTwoDecimals(double value);

  void awake() override;
  void onApplicationPause(bool paused) override;
  void onApplicationQuit() override;

private:
  bool covers(const Commodity& commodity) const;
  static float totalUseTime();
  static float sessionTime();
};

// Prints the report and the time estimates for configured amounts.
class CommodityAnalyticsReporter : public engine::Behaviour {
  TW_CLASS(CommodityAnalyticsReporter, engine::Behaviour)
public:
  bool reportOnStart = false;
  bool reportOnEnable = false;
  std::vector<CommodityValue> howLongToGetReports;
  std::vector<CommodityValue> howLongToUseReports;

  void report();
  std::string estimatesReport() const;
  // "-" for a negative value, else the minutes rounded to two decimals.
  static std::string getReportValue(float seconds);

  void start() override;
  void onEnable() override;
};

// Hands the counted commodities' changes to the scene's statistics.
class CommodityStatisticsContract : public contracts::CommodityStatistics {
public:
  void commodityChanged(const Commodity& commodity, float amount, bool generated) override;
};
