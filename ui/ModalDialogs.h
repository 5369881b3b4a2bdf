#pragma once
// One modal dialog at a time, over a dimmed backdrop that covers the whole screen and takes the
// taps meant for what lies under it; the backdrop stands right under the open dialog among its
// siblings, wherever the dialog sits. Each dialog root carries a ModalDialog, which tells the
// queue when the dialog opens and closes. A dialog asked for while another is open waits its
// turn (first asked, first shown) and opens when the open one closes and the marks it sent
// flying (claimed coins) have landed. Without a ModalDialogs in the scene every dialog opens
// when asked, as the lone dialogs of small test scenes do.
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "framework/core/Singleton.h"

// On a dialog's root object: the dialog counts as open while this object is active.
class ModalDialog : public engine::Behaviour {
  TW_CLASS(ModalDialog, engine::Behaviour)
public:
  void onEnable() override;
  void onDisable() override;
};

class ModalDialogs : public SingletonBehaviour<ModalDialogs> {
  TW_CLASS(ModalDialogs, engine::Behaviour)
public:
  // While one lives, a dialog asked for opens at once over the open `owner` rather than waiting
  // for it to close: the question a dialog asks of its own (a price it cannot pay) belongs over it.
  class AskedBy {
  public:
    explicit AskedBy(const engine::GameObject* owner);
    ~AskedBy();
    AskedBy(const AskedBy&) = delete;
    AskedBy& operator=(const AskedBy&) = delete;

  private:
    engine::Ref<ModalDialogs> _queue;
    const engine::GameObject* _previous = nullptr;
  };

  // Shown while any dialog is open, under the newest open one and over everything else; optional.
  engine::Ref<engine::GameObject> backdrop;

  // Whether the dialog rooted at `dialog` has to wait: another dialog is open, or the waiting
  // ones wait for marks in flight.
  static bool mustWait(const engine::GameObject* dialog);
  // Queues `open` for the dialog's turn; a dialog already waiting keeps its place and takes the
  // newer `open`. Runs it at once when nothing is open (or there is no queue in the scene).
  static void waitForTurn(engine::GameObject* dialog, std::function<void()> open);
  // Drops the dialog's waiting turn, if any.
  static void withdraw(const engine::GameObject* dialog);
  // Some dialog is open.
  static bool isAnyOpen();
  // The open dialog whose own question is being asked (an AskedBy lives), else null: a caller
  // that answers later keeps it, to ask over the same dialog then.
  static const engine::GameObject* askingOwner();

  void awake() override;
  void update() override;
  void opened(ModalDialog* dialog);
  void closed(ModalDialog* dialog);
  size_t _waitingCount() const { return _waiting.size(); }

private:
  struct Turn {
    engine::Ref<engine::GameObject> dialog;
    std::function<void()> open;
  };
  void showBackdrop();
  void openNextWaiting();

  std::vector<engine::Ref<ModalDialog>> _open;
  std::deque<Turn> _waiting;
  bool _opening = false;
  bool _afterMarks = false;  // the next turn waits for marks in flight
  const engine::GameObject* _askingOwner = nullptr;  // the open dialog asking, while an AskedBy lives
};
