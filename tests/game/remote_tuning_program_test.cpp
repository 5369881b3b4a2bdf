// Remote settings tuning the game at start: the energy's maximum and recharge period and the
// menu's coin offer switch arrive with an update, are kept in the data folder and take effect
// at the next start; values out of range leave the scene's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "progression/energy/Energy.h"
#include "progression/referral/ReferralInviteManager.h"
#include "support/ProgramSession.h"

namespace {

class RemoteTuningSession : public ProgramSession {
protected:
  // A fresh start whose stored remote settings hold `tunables`, then the next start.
  void startTwiceWith(const std::string& tunables) {
    Options options = sessionOptions();
    options.frames = 100000;
    std::filesystem::create_directories(data);
    std::ofstream(data / "remote_settings.json") << R"({"tunables": )" << tunables << "}";
    startProgram(options);
    ASSERT_TRUE(untilActive("UI/SafeArea/MainMenu", 15));
    frames(60);
    restart();
    ASSERT_TRUE(untilActive("UI/SafeArea/MainMenu", 15));
    frames(60);
  }
  static Energy* energy() { return component<Energy>("Commodities/Energy"); }
};

TEST_F(RemoteTuningSession, TunedValuesApplyAtTheNextStart) {
  startTwiceWith(
      R"({"EnergyMax": 7, "EnergyRechargeSeconds": 300, "CoinOfferEnabled": false, "ReferralActive": true})");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(energy());
  EXPECT_FLOAT_EQ(energy()->_maxAmount(), 7);
  EXPECT_FLOAT_EQ(float(energy()->rechargeTimerTemplate.duration), 300);
  ASSERT_TRUE(energy()->rechargeTimer);
  EXPECT_FLOAT_EQ(float(energy()->rechargeTimer->_duration()), 300);
  EXPECT_FALSE(active("UI/SafeArea/MainMenu/CoinOffer/Panel")) << "the offer is switched off";
  ASSERT_TRUE(ReferralInviteManager::i());
  EXPECT_TRUE(ReferralInviteManager::i()->isActive()) << "the referral progress is switched on";
}

TEST_F(RemoteTuningSession, ValuesOutOfRangeLeaveTheScenes) {
  startTwiceWith(R"({"EnergyMax": 100000, "EnergyRechargeSeconds": -5})");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(energy());
  EXPECT_FLOAT_EQ(energy()->_maxAmount(), 5);
  EXPECT_FLOAT_EQ(float(energy()->rechargeTimerTemplate.duration), 600);
}

}  // namespace
