/*
 * Keeps running sums of commodity changes and derives rates and time estimates from them. A change
 * enters through CommodityStatisticsContract, is filtered by covers, and is added to a stored
 * total and a session total. Total rates divide by the recorded play time, session rates by the
 * engine's clock. The reporter reads these figures through the singleton and logs them, doing
 * nothing when no instance exists.
 */
#include "economy/statistics/CommodityAnalytics.h"

#include <cmath>
#include <cstdio>

#include "contracts/PlayStatistics.h"
#include "economy/Commodity.h"
#include "economy/items/Item.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"

using engine::JSONNode;
using engine::cat;

TW_REGISTER(CommodityAnalytics) {
  r.field("commodities", &CommodityAnalytics::commodities);
  r.field("lastItemReceiveTime", &CommodityAnalytics::lastItemReceiveTime).notScene();
  r.method("save", &CommodityAnalytics::save);
  r.method("printDebugReport", &CommodityAnalytics::printDebugReport);
}

TW_REGISTER(CommodityAnalyticsReporter) {
  r.field("reportOnStart", &CommodityAnalyticsReporter::reportOnStart);
  r.field("reportOnEnable", &CommodityAnalyticsReporter::reportOnEnable);
  r.field("howLongToGetReports", &CommodityAnalyticsReporter::howLongToGetReports);
  r.field("howLongToUseReports", &CommodityAnalyticsReporter::howLongToUseReports);
  r.method("report", &CommodityAnalyticsReporter::report);
}

namespace {

// Uses find rather than operator[], so asking about an uncounted commodity gives 0 without adding
// an entry to the map.
float amountIn(const std::map<std::string, float>& amounts, const Commodity& commodity) {
  auto it = amounts.find(commodity.name());
  return it == amounts.end() ? 0.0f : it->second;
}

// A first change starts from 0, since operator[] creates the missing entry with that value.
void addTo(std::map<std::string, float>& amounts, const Commodity& commodity, float amount) {
  amounts[commodity.name()] += amount;
}

// Amount per second; 0 without an amount or without time to divide by.
float rate(float amount, float seconds) {
  // The test is written as !(seconds > 0) so that NaN is rejected along with zero and negative
  // times.
  if (amount == 0 || !(seconds > 0) || !std::isfinite(seconds)) return 0;
  return amount / seconds;
}

// For example, 40 at 0.05 per second takes 800 seconds. A rate of 0 would divide by zero, so it
// gives the mark -1 instead.
float estimate(float amount, float perSecond) { return perSecond == 0 ? -1.0f : amount / perSecond; }

std::string twoDecimals(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", CommodityAnalytics::roundTwoDecimals(value));
  // Trailing zeros say nothing: 3.00 is 3, 0.50 is 0.5.
  std::string s = text;
  // Trimming stops at the decimal point, so 100.00 becomes 100 and keeps its own zeros. Text
  // without a point, such as inf or nan, is left whole.
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // A small negative such as -0.001 rounds to negative zero, prints as -0.00 and is trimmed to -0;
  // the sign is dropped here.
  return s == "-0" ? "0" : s;
}

}  // namespace

double CommodityAnalytics::roundTwoDecimals(double value) {
  if (!std::isfinite(value)) return value;
  // The float's own decimal digits decide the half: 0.125 is exactly half way.
  double scaled = value * 100;
  // So 0.125 scales to 12.5 and gives 0.12, while 0.375 scales to 37.5 and gives 0.38.
  double rounded = std::nearbyint(scaled);  // the default rounding mode sends halves to even
  return rounded / 100;
}

float CommodityAnalytics::totalUseTime() {
  contracts::PlayStatistics* stats = contracts::recordedPlayStatistics();
  // Without recorded statistics the time is 0, which makes the total rates 0, their estimates -1
  // and the printed estimates "-".
  return stats ? stats->_totalUseTime() : 0.0f;
}

float CommodityAnalytics::sessionTime() { return float(engine::Time::unscaledTime()); }

void CommodityAnalytics::awake() {
  // The list is filled before the base awake, because readFromLocalStorage restores totals just
  // for the commodities in it.
  if (commodities.empty())
    for (Commodity* c : engine::findObjectsOfType<Commodity>(true)) commodities.emplace_back(c);
  JSONComponent::awake();
}

// Membership is decided by object identity, but the amounts are keyed by name, so two listed
// commodities with the same name would share one sum.
bool CommodityAnalytics::covers(const Commodity& commodity) const {
  if (!commodity.includeInCommodityAnalytics) return false;
  for (const auto& c : commodities)
    if (c.get() == &commodity) return true;
  return false;
}

void CommodityAnalytics::generatedCommodity(const Commodity& commodity, float amount) {
  // A single NaN or infinity would spoil the running sum for good, so such amounts are dropped
  // before they reach a map.
  if (!covers(commodity) || !std::isfinite(amount)) return;
  addTo(generateAmounts, commodity, amount);
  addTo(sessionGenerateAmounts, commodity, amount);
  setAsChanged();
}

void CommodityAnalytics::usedCommodity(const Commodity& commodity, float amount) {
  if (!covers(commodity) || !std::isfinite(amount)) return;
  addTo(useAmounts, commodity, amount);
  addTo(sessionUseAmounts, commodity, amount);
  setAsChanged();
}

void CommodityAnalytics::receivedItem(const Item&) {
  // Taken from the total play clock, not the session clock, so the stored value can still be
  // compared after a restart.
  lastItemReceiveTime = totalUseTime();
  setAsChanged();
}

float CommodityAnalytics::getTotalUsedAmountFor(const Commodity& c) const { return amountIn(useAmounts, c); }
float CommodityAnalytics::getTotalGeneratedAmountFor(const Commodity& c) const { return amountIn(generateAmounts, c); }
float CommodityAnalytics::getSessionUsedAmountFor(const Commodity& c) const { return amountIn(sessionUseAmounts, c); }
float CommodityAnalytics::getSessionGeneratedAmountFor(const Commodity& c) const {
  return amountIn(sessionGenerateAmounts, c);
}

// For example, 120 used over 600 seconds gives 0.2 per second.
float CommodityAnalytics::getUseRateFor(const Commodity& c) const { return rate(getTotalUsedAmountFor(c), totalUseTime()); }
float CommodityAnalytics::getGenerateRateFor(const Commodity& c) const {
  return rate(getTotalGeneratedAmountFor(c), totalUseTime());
}
float CommodityAnalytics::getSessionUseRateFor(const Commodity& c) const {
  return rate(getSessionUsedAmountFor(c), sessionTime());
}
float CommodityAnalytics::getSessionGenerateRateFor(const Commodity& c) const {
  return rate(getSessionGeneratedAmountFor(c), sessionTime());
}

float CommodityAnalytics::estimateTimeNeededToGenerate(const CommodityValue& v) const {
  const Commodity* c = v._commodity();
  // A value without a commodity has no rate to look up and gives the same -1 as a rate of 0; the
  // three estimates below follow this pattern.
  return c ? estimate(v.getAmount(), getGenerateRateFor(*c)) : -1.0f;
}
float CommodityAnalytics::estimateSessionTimeNeededToGenerate(const CommodityValue& v) const {
  const Commodity* c = v._commodity();
  return c ? estimate(v.getAmount(), getSessionGenerateRateFor(*c)) : -1.0f;
}
float CommodityAnalytics::estimateTimeNeededToUse(const CommodityValue& v) const {
  const Commodity* c = v._commodity();
  return c ? estimate(v.getAmount(), getUseRateFor(*c)) : -1.0f;
}
float CommodityAnalytics::estimateSessionTimeNeededToUse(const CommodityValue& v) const {
  const Commodity* c = v._commodity();
  return c ? estimate(v.getAmount(), getSessionUseRateFor(*c)) : -1.0f;
}

float CommodityAnalytics::getTimeSinceReceivedItem() const {
  // With 812.5 stored and a total of 900 seconds now, the result is 87.5.
  return lastItemReceiveTime < 0 ? -1.0f : totalUseTime() - lastItemReceiveTime;
}

// Restores the stored totals and the last receive time after the base class has loaded the
// document. A missing or unfit entry leaves the current value as it is, and the session maps are
// not touched.
void CommodityAnalytics::readFromLocalStorage() {
  JSONComponent::readFromLocalStorage();
  if (!json.isObject()) return;
  // Just below the largest float, about 3.4e38, so the casts from double below cannot overflow.
  constexpr double most = 3.0e38;
  if (JSONNode totals = json.get(analyticsKey); totals && totals.isObject()) {
    for (const auto& ref : commodities) {
      const Commodity* c = ref.get();
      if (!c || !c->includeInCommodityAnalytics) continue;
      JSONNode entry = totals.get(c->name());
      if (!entry || !entry.isObject()) continue;
      double v = 0;
      // The two amounts are checked separately, so one bad number does not cost the other.
      if (storedNumber(entry, "totalUseAmount", -most, most, c->name(), v) == StoredNumber::Fits)
        useAmounts[c->name()] = float(v);
      if (storedNumber(entry, "totalGenerateAmount", -most, most, c->name(), v) == StoredNumber::Fits)
        generateAmounts[c->name()] = float(v);
    }
  }
  if (JSONNode fields = json.get(objectKey); fields && fields.isObject()) {
    double v = 0;
    // The lower bound of -1 lets the mark for "never received" through.
    if (storedNumber(fields, "lastItemReceiveTime", -1, most, "lastItemReceiveTime", v) == StoredNumber::Fits)
      lastItemReceiveTime = float(v);
  }
}

void CommodityAnalytics::save() { writeToLocalStorage(); }

// Builds both sections from the fields in memory, then writes the document. The totals object is
// made anew, so it holds entries for listed commodities that take part in analytics and no others.
void CommodityAnalytics::writeToLocalStorage() {
  JSONNode totals = JSONNode::object();
  for (const auto& ref : commodities) {
    const Commodity* c = ref.get();
    if (!c || !c->includeInCommodityAnalytics) continue;
    JSONNode entry = JSONNode::object();
    entry.set("totalUseAmount", JSONNode(double(getTotalUsedAmountFor(*c))));
    entry.set("totalGenerateAmount", JSONNode(double(getTotalGeneratedAmountFor(*c))));
    totals.set(c->name(), entry);
  }
  // An existing object is kept, so keys other than the two set here survive the save.
  if (!json.isObject()) json = JSONNode::object();
  json.set(analyticsKey, totals);
  JSONNode fields = JSONNode::object();
  fields.set("lastItemReceiveTime", JSONNode(double(lastItemReceiveTime)));
  json.set(objectKey, fields);
  writeJsonToLocalStorageDirectly();
  // Cleared after the write, so a later pause or quit does not save again unless something new was
  // counted.
  changed = false;
}

std::string CommodityAnalytics::debugReport() const {
  std::string text = "Commodity Analytics Report:\n";
  for (const auto& ref : commodities) {
    const Commodity* c = ref.get();
    if (!c || !c->includeInCommodityAnalytics) continue;
    // In the labels T is total, S session, G generated, U used and R a rate. Rates are kept per
    // second and multiplied by 60 here, so 0.05 prints as 3.
    text += cat(c->name(), "\t\tTG: ", getTotalGeneratedAmountFor(*c), "   SG: ", getSessionGeneratedAmountFor(*c),
                "   TU: ", getTotalUsedAmountFor(*c), "   SU: ", getSessionUsedAmountFor(*c),
                "   TGR: ", twoDecimals(getGenerateRateFor(*c) * 60.0), "   SGR: ", twoDecimals(getSessionGenerateRateFor(*c) * 60.0),
                "   TUR: ", twoDecimals(getUseRateFor(*c) * 60.0), "   SUR: ", twoDecimals(getSessionUseRateFor(*c) * 60.0), "\n");
  }
  text += cat("(Generate values per minute)\n\nTime since receiving item: ", getTimeSinceReceivedItem(), "\n");
  return text;
}

void CommodityAnalytics::printDebugReport() const { engine::Log::info(debugReport()); }

// Counts are written with the frame's other stored changes; what is still unwritten goes now.
void CommodityAnalytics::onApplicationPause(bool paused) {
  if (paused && changed) save();
}

void CommodityAnalytics::onApplicationQuit() {
  // Covers counts made since the last write, which would otherwise be lost with the process.
  if (changed) save();
}

std::string CommodityAnalyticsReporter::getReportValue(float seconds) {
  if (seconds < 0) return "-";
  // For example, 90 seconds gives 1.5 and 100 seconds gives 1.67.
  return twoDecimals(double(seconds) / 60.0);
}

std::string CommodityAnalyticsReporter::estimatesReport() const {
  // Checked before the singleton is fetched; the caller gets an empty text, which report does not
  // log.
  if (!CommodityAnalytics::hasInstance()) return {};
  const CommodityAnalytics* a = CommodityAnalytics::i();
  std::string text;
  // T is the estimate from the total rate and S the one from this session's rate, so the two can
  // differ widely early in a session.
  for (const CommodityValue& v : howLongToGetReports)
    text += cat("Mins needed to get ", v.getAmountString(true), " T: ", getReportValue(a->estimateTimeNeededToGenerate(v)),
                "  S: ", getReportValue(a->estimateSessionTimeNeededToGenerate(v)), "\n");
  for (const CommodityValue& v : howLongToUseReports)
    text += cat("Using ", v.getAmountString(true), " in Mins T: ", getReportValue(a->estimateTimeNeededToUse(v)),
                "  S: ", getReportValue(a->estimateSessionTimeNeededToUse(v)), "\n");
  return text;
}

void CommodityAnalyticsReporter::report() {
  if (!CommodityAnalytics::hasInstance()) return;
  CommodityAnalytics::i()->printDebugReport();
  // The estimates are a separate log entry, left out when no amounts are configured.
  if (std::string estimates = estimatesReport(); !estimates.empty()) engine::Log::info(estimates);
}

void CommodityAnalyticsReporter::start() {
  // Independent of reportOnEnable: with both flags set, the report is logged from both callbacks.
  if (reportOnStart) report();
}

void CommodityAnalyticsReporter::onEnable() {
  if (reportOnEnable) report();
}

void CommodityStatisticsContract::commodityChanged(const Commodity& commodity, float amount, bool generated) {
  // A change that arrives while no analytics instance exists is not counted, nor queued for later.
  if (!CommodityAnalytics::hasInstance()) return;
  CommodityAnalytics* a = CommodityAnalytics::i();
  // The flag alone picks the side; the amount is passed on with its sign unchanged, and covers
  // does the filtering inside the call.
  if (generated)
    a->generatedCommodity(commodity, amount);
  else
    a->usedCommodity(commodity, amount);
}
