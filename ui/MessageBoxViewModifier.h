#pragma once
// A build-variant dependent replacement of a message box view: in the variants its mask selects,
// the view is replaced by (or merged with) another.
#include "engine/core/Behaviour.h"
#include "ui/MessageBoxView.h"
#include "framework/core/VersionMask.h"

class MessageBoxViewModifier : public engine::Behaviour {
  TW_CLASS(MessageBoxViewModifier, engine::Behaviour)
public:
  // Nothing unless the mask is active; then copies or merges replaceWith into the view.
  void modify(MessageBoxView& view) const;

  VersionMask versionMask;      // variants in which the replacement applies
  MessageBoxView replaceWith;   // the replacement
  bool replaceCompletely = false;  // copy the whole view instead of merging texts, type, mood and result
};
