#pragma once
// The scene's tutorial pages and their rules: one page shows at a time, a page shows only until
// it was counted timesToShow times, and once every page that must be seen was seen the whole
// set is complete (stored under "TutorialsFullyComplete") and every further request is ignored.
// Pages are named by their objects' names; tags are their objects' tags.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "framework/core/Singleton.h"
#include "framework/data/JSONParamizerStatic.h"
#include "ui/MessageBoxView.h"
#include "ui/tutorial/TutorialPage.h"

class Tutorials : public SingletonBehaviour<Tutorials> {
  TW_CLASS(Tutorials, engine::Behaviour)
public:
  static constexpr const char* tutorialsFullCompleteTag = "TutorialsFullyComplete";

  // One root of pages per platform; the phone one is used, the others are hidden.
  std::vector<engine::Ref<engine::GameObject>> versions;
  // Every page under the used root, inactive ones included, in hierarchy order.
  std::vector<engine::Ref<TutorialPage>> pages;
  int versionIndexForMobiles = 0;
  int versionIndexForDesktops = 0;
  int versionIndexForWeb = 0;
  // Box for item hints: its texts take "name", "description" and "tutorial".
  MessageBoxView itemTutorial;
  // No page shows (for testing levels).
  bool disabled = false;
  // Logs the pages' shows and counts.
  bool debug = false;
  bool fullyComplete = false;

  void awake() override;

  TutorialPage* getPage(const std::string& name) const;
  bool showPage(const std::string& name);
  void showPageDelayed(const std::string& name, float delay, TutorialPage::ShouldShow predicate = {});
  bool showFirstPageWithTag(const std::string& tag);
  void hidePage(const std::string& name);
  void hideAllPages();
  void cancelDelayedShows();
  void markPageShown(const std::string& name, bool hide);
  void setPageFullyComplete(const std::string& name);
  void setAllPagesFullyComplete();
  void resetShownForAllGroups();

  bool isPageActive(const std::string& name) const;
  bool isAnyPagesActive() const;
  bool isPageComplete(const std::string& name) const;
  bool arePagesWithTagComplete(const std::string& tag) const;
  bool arePagesWithTagActive(const std::string& tag) const;
  TutorialPage* getActivePage() const;
  // Opens the hint of an item, given its catalog record (items live above the interface): the
  // record's "title", "description" and "help" fill the box, its "icon" is the picture.
  void openItemTutorial(const JSONParamizerStatic& item);

  // Bound to scene events: shows the page by name / counts it and hides it.
  void showPageByName(const std::string& name) { showPage(name); }
  void markPageShownAndHide(const std::string& name) { markPageShown(name, true); }

private:
  void checkCompletion();
  std::vector<TutorialPage*> livePages() const;
};
