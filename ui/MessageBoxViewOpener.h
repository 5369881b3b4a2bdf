#pragma once
// Opens one configured message box view; bound to a control.
#include "engine/core/Behaviour.h"
#include "ui/MessageBoxView.h"

class MessageBoxViewOpener : public engine::Behaviour {
  TW_CLASS(MessageBoxViewOpener, engine::Behaviour)
public:
  void open() { view.open(); }

  MessageBoxView view;  // the view to open
};
