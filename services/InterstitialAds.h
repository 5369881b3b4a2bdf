#pragma once
// What the interstitial ads tell the rest of the game: the last view shown and an event after
// each one. The interstitial manager (progression, above the offers) records each watched ad.
#include <optional>

#include "engine/core/Event.h"

// One interstitial view, as the offers that follow it read it.
struct InterstitialViewInfo {
  // Whether the no-ads offer may be shown after this view.
  bool allowsNoAdsOffer = true;
};

class InterstitialAds {
public:
  // The last view shown in this session; null before the first.
  static const InterstitialViewInfo* lastView() { return state().last ? &*state().last : nullptr; }
  // Raised after each view, once it is recorded.
  static engine::Event<>& afterShown() { return state().shown; }
  // A view was shown: it becomes the last one and the event fires.
  static void recordView(const InterstitialViewInfo& view) {
    state().last = view;
    state().shown.invoke();
  }
  // Back to "no view yet" (a new session, a test).
  static void clear() { state().last.reset(); }

private:
  struct State {
    std::optional<InterstitialViewInfo> last;
    engine::Event<> shown;
  };
  static State& state() {
    static State s;
    return s;
  }
};
