/*
 * Picks the pages of one platform root at creation and then routes requests by name or tag to
 * them. Show requests are filtered by each page's stored count, and hiding or counting goes
 * through the page's own methods. After a page is counted or completed by name, checkCompletion
 * looks at the whole set and may set fullyComplete, which makes most later calls return at once.
 * The pages list must be filled by awake before any request can find a page.
 */
#include "ui/tutorial/Tutorials.h"

#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(Tutorials) {
  r.field("versions", &Tutorials::versions);
  r.field("versionIndexForMobiles", &Tutorials::versionIndexForMobiles);
  r.field("versionIndexForDesktops", &Tutorials::versionIndexForDesktops);
  r.field("versionIndexForWeb", &Tutorials::versionIndexForWeb);
  r.field("itemTutorial", &Tutorials::itemTutorial);
  r.field("disabled", &Tutorials::disabled);
  r.field("debug", &Tutorials::debug);
  r.method("showPage", &Tutorials::showPageByName);
  r.method("showFirstPageWithTag", &Tutorials::showFirstPageWithTag);
  r.method("hidePage", &Tutorials::hidePage);
  r.method("hideAllPages", &Tutorials::hideAllPages);
  r.method("cancelDelayedShows", &Tutorials::cancelDelayedShows);
  // Scene events pass just a name, so this binds the wrapper that counts the page and also hides
  // it.
  r.method("markPageShown", &Tutorials::markPageShownAndHide);
  r.method("setPageFullyComplete", &Tutorials::setPageFullyComplete);
  r.method("setAllPagesFullyComplete", &Tutorials::setAllPagesFullyComplete);
  r.method("resetShownForAllGroups", &Tutorials::resetShownForAllGroups);
}

void Tutorials::awake() {
  pages.clear();
  for (size_t i = 0; i < versions.size(); ++i) {
    GameObject* root = versions[i].get();
    if (!root) continue;
    // The index is compared as a signed number, so -1 or one past the end matches no root: they
    // are all deactivated and the list stays empty.
    if (int(i) != versionIndexForMobiles) {
      root->setActive(false);
      continue;
    }
    for (TutorialPage* page : root->getComponentsInChildren<TutorialPage>(true)) pages.emplace_back(page);
  }
  // Deactivated directly rather than through hide, so no onHide event fires while the scene is
  // being set up.
  for (TutorialPage* page : livePages()) page->gameObject()->setActive(false);
  fullyComplete = Prefs::getInt(tutorialsFullCompleteTag, 0) == 1;
}

// Leaves out references that yield null and returns a separate list, so a loop over it is not
// disturbed if an event handler changes pages.
std::vector<TutorialPage*> Tutorials::livePages() const {
  std::vector<TutorialPage*> out;
  out.reserve(pages.size());
  for (const auto& p : pages)
    if (TutorialPage* page = p.get()) out.push_back(page);
  return out;
}

// When several pages share a name, the first in hierarchy order is returned.
TutorialPage* Tutorials::getPage(const std::string& name) const {
  for (TutorialPage* page : livePages())
    if (page->gameObject()->name() == name) return page;
  return nullptr;
}

bool Tutorials::showPage(const std::string& name) {
  // A page already on screen wins: the new request is refused rather than replacing it.
  if (fullyComplete || isAnyPagesActive()) return false;
  TutorialPage* page = getPage(name);
  if (!page || page->isComplete()) return false;
  hideAllPages();
  page->show();
  return true;
}

void Tutorials::showPageDelayed(const std::string& name, float delay, TutorialPage::ShouldShow predicate) {
  if (fullyComplete) return;
  TutorialPage* page = getPage(name);
  if (!page || page->isComplete()) return;
  // The visible page goes away now, not when the delay ends. The due call goes straight to the
  // page's show, so a condition that may change during the wait belongs in the predicate.
  hideAllPages();
  page->showDelayed(delay, std::move(predicate));
}

// Unlike showPage, this replaces a page already on screen. If the first unfinished match is the
// visible one, it is hidden and shown again, which adds an activation.
bool Tutorials::showFirstPageWithTag(const std::string& tag) {
  if (fullyComplete) return false;
  for (TutorialPage* page : livePages()) {
    if (!page->gameObject()->compareTag(tag) || page->isComplete()) continue;
    hideAllPages();
    page->show();
    return true;
  }
  return false;
}

void Tutorials::hidePage(const std::string& name) {
  if (fullyComplete) return;
  if (TutorialPage* page = getPage(name); page && page->isActive()) page->hide();
}

void Tutorials::hideAllPages() {
  if (fullyComplete) return;
  // Pages that are not active ignore the call, so onHide fires just for those that were showing,
  // and waiting delayed shows remain.
  for (TutorialPage* page : livePages()) page->hide();
}

void Tutorials::cancelDelayedShows() {
  if (fullyComplete) return;
  for (TutorialPage* page : livePages()) page->cancelDelayedShow();
}

void Tutorials::markPageShown(const std::string& name, bool hide) {
  if (fullyComplete) return;
  if (TutorialPage* page = getPage(name)) {
    // A page counts at most once per showing.
    if (!page->wasActivated) return;
    // Counted before hiding, so handlers of onHide already see the new count.
    page->markShown();
    if (hide) page->hide();
  }
  // Comes after hiding on purpose: once the set is complete, hidePage and hideAllPages return at
  // once and could no longer remove the page.
  checkCompletion();
}

void Tutorials::setPageFullyComplete(const std::string& name) {
  if (fullyComplete) return;
  if (TutorialPage* page = getPage(name)) page->setAsFullyCompleted();
  checkCompletion();
}

// Pages without mustView do not hold the set back: a required page at 1 of 1 and an optional one
// at 0 of 1 make it complete. With no live pages the loop finds no obstacle and the set completes
// too.
void Tutorials::checkCompletion() {
  for (TutorialPage* page : livePages())
    if (!page->isComplete() && page->mustView) return;
  Prefs::setInt(tutorialsFullCompleteTag, 1);
  fullyComplete = true;
  if (debug) Log::info("Tutorials: All Complete");
}

void Tutorials::setAllPagesFullyComplete() {
  // Takes in optional pages as well, and hides a visible one through its own method.
  for (TutorialPage* page : livePages()) page->setAsFullyCompleted();
  Prefs::setInt(tutorialsFullCompleteTag, 1);
  if (debug) Log::info("Tutorials: Set All Tutorials Complete");
}

// Has no fullyComplete test, because lifting that state is part of its job. Pages on screen stay
// there.
void Tutorials::resetShownForAllGroups() {
  for (TutorialPage* page : livePages()) page->resetShown();
  Prefs::setInt(tutorialsFullCompleteTag, 0);
  fullyComplete = false;
}

bool Tutorials::isPageActive(const std::string& name) const {
  if (fullyComplete) return false;
  TutorialPage* page = getPage(name);
  return page && page->isActive();
}

bool Tutorials::isAnyPagesActive() const { return getActivePage() != nullptr; }

// Returns the first active page in hierarchy order, or null once the set is complete, even if a
// page object is still active.
TutorialPage* Tutorials::getActivePage() const {
  if (fullyComplete) return nullptr;
  for (TutorialPage* page : livePages())
    if (page->isActive()) return page;
  return nullptr;
}

bool Tutorials::arePagesWithTagActive(const std::string& tag) const {
  if (fullyComplete) return false;
  for (TutorialPage* page : livePages())
    if (page->gameObject()->compareTag(tag) && page->isActive()) return true;
  return false;
}

// A complete set answers true for any name, even an unknown one; before that, an unknown name
// gives false.
bool Tutorials::isPageComplete(const std::string& name) const {
  if (fullyComplete) return true;
  TutorialPage* page = getPage(name);
  return page && page->isComplete();
}

// A tag that no page carries also gives true, since no unfinished page is found.
bool Tutorials::arePagesWithTagComplete(const std::string& tag) const {
  if (fullyComplete) return true;
  for (TutorialPage* page : livePages())
    if (page->gameObject()->compareTag(tag) && !page->isComplete()) return false;
  return true;
}

// Separate from the pages: neither disabled nor fullyComplete is tested, so an item's hint can be
// opened at any time. Texts and picture are set before the box opens.
void Tutorials::openItemTutorial(const JSONParamizerStatic& item) {
  itemTutorial.fillTemplates("name", item.getString("title", ""), "description", item.getString("description", ""),
                             "tutorial", item.getString("help", ""));
  itemTutorial.setImage(item.getString("icon", ""));
  itemTutorial.open();
}
