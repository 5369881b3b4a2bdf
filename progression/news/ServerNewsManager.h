#pragma once
// Server news: a {"news": [...]} bundle from remote settings, each item a message box cloned
// from the scene's template. The manager keeps per-item seen and reward-given flags in the
// stored preferences, drives the news button with its unread marker and count and shows the
// next unread item on request.
//
// The bundle is remote text, so an item fills only an allow-list of the message's members
// (title, texts, mood, an OK / OK_CANCEL / YES_NO type); its rewards name a commodity of
// `allowedRewards` by object name and are capped at that record's maximum; its links open only
// http and https addresses and deep links of plain ids. An item without an id has no flags of
// its own and is skipped.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/json/JSON.h"
#include "engine/reflect/Class.h"
#include "framework/data/GameplayStatLimitter.h"
#include "services/WebLink.h"
#include "ui/MessageBox.h"
#include "ui/MessageBoxView.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class AppStoreLink;
class Commodity;
class PrefsBundleStatic;

class ServerNewsManager : public engine::Behaviour {
  TW_CLASS(ServerNewsManager, engine::Behaviour)
public:
  using DeepLinkEvent = engine::Event<std::string>;

  // A commodity news may pay, and the most one item pays of it.
  class RewardLimit {
    TW_CLASS(RewardLimit, void)
  public:
    engine::Ref<Commodity> commodity;
    float maxAmount = 0;

    virtual ~RewardLimit() = default;
  };

  class NewsView {
    TW_CLASS(NewsView, void)
  public:
    static constexpr const char* SEEN_KEY_PREFIX = "SERVER_NEWS_SEEN_";
    static constexpr const char* REWARD_GIVEN_KEY_PREFIX = "SERVER_NEWS_REWARD_GIVEN_";
    static constexpr const char* linkPrefix = "link:";
    static constexpr const char* deepLinkPrefix = "deeplink:";

    std::string id;
    std::shared_ptr<MessageBoxView> message;
    std::string url;
    std::string deepLink;
    bool urgent = false;
    std::shared_ptr<AppStoreLink> appStoreLink;

    virtual ~NewsView() = default;

    // Fills the item from one bundle element; false when it is not used (no id, or a filter
    // fails). `overrideLink` replaces the element's "link" when not null.
    bool parseFrom(const engine::JSONNode& item, const MessageBoxView& templateView, const std::string* overrideLink,
                   const std::vector<RewardLimit>& allowedRewards = {});
    bool hasBeenSeen() const;
    void markAsSeen();
    void removeMarkAsSeen();
    bool hasReward() const;
    bool hasRewardBeenGiven() const;
    void markRewardAsGiven();
    void removeRewardGiven();
    // Pays the message's amounts (dialogs on, cropped at the maximum) once the flag is stored.
    void giveReward();
    void show();
    bool canBeViewed() const { return !doesContentNeedLoading(); }
    bool doesContentNeedLoading() const;
    void loadContent(engine::Behaviour& owner);
  };

  MessageBoxView newsViewTemplate;
  engine::Ref<engine::GameObject> buttonObject;
  engine::Ref<engine::GameObject> notifyObject;
  engine::Ref<engine::Text> newsAmountText;
  WebLink webLink;
  MessageBox::Type messageBoxTypeForRewards = MessageBox::Type::YES_NO;
  MessageBox::Type messageBoxTypeForInfo = MessageBox::Type::OK;
  DeepLinkEvent deepLinkCallback;
  bool loadNewsContentOnParse = true;
  // Test mode, honoured only where debug tools are allowed: news always count as present and
  // unread, and counting clears every flag.
  bool showAlways = false;
  bool debug = false;
  // What news may pay; a reward in any other commodity is dropped.
  std::vector<RewardLimit> allowedRewards;
  std::vector<std::shared_ptr<NewsView>> newsViews;
  std::shared_ptr<NewsView> currentNewsView;

  void loadNewsFromPrefs(PrefsBundleStatic* bundle);
  // The same with the bundle of that object name (scene events name it).
  void loadNewsFromBundleNamed(const std::string& objectName);
  // The same from a bundle's document.
  void loadNewsFromDocument(const engine::JSONNode& document);
  void updateInfo();
  bool hasAnyNews() const;
  bool hasUnreadNews() const;
  bool hasUnreadUrgentNews() const;
  int getUnreadNewsAmount();
  int getUnreadUrgentNewsAmount();
  void showNextUnreadNews(bool urgentOnly);
  bool showNextUnread(bool urgentOnly);
  void showNextUnreadOrShowUnrewardedAgain();
  void resetAllNews();
  void markAllWithoutRewardUnread();
  void userPressedNewsViewButton(MessageBox::Result result);

  void awake() override;
  void start() override;

private:
  bool showingAlways() const;
  bool _listLoaded = false;  // a bundle was read since start
};

// Shows unread news (by default only urgent ones) when enabled, under a usage limit.
class ServerNewsAutoViewer : public engine::Behaviour {
  TW_CLASS(ServerNewsAutoViewer, engine::Behaviour)
public:
  engine::Ref<ServerNewsManager> newsManager;
  GameplayStatLimitter showLimit;
  bool showOnEnable = true;
  bool onlyUrgent = true;

  void onEnable() override;
};

// Refreshes the manager's button, marker and count when enabled.
class ServerNewsInfoUpdater : public engine::Behaviour {
  TW_CLASS(ServerNewsInfoUpdater, engine::Behaviour)
public:
  engine::Ref<ServerNewsManager> newsManager;

  void onEnable() override;
};
