#pragma once
// Shows the end-user licence message under a usage limit; the agreement (or having agreed
// before) raises eulaOk.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/reflect/TypeInfo.h"
#include "framework/data/GameplayStatLimitter.h"
#include "ui/MessageBox.h"
#include "ui/MessageBoxView.h"

class EulaDialog : public engine::Behaviour {
  TW_CLASS(EulaDialog, engine::Behaviour)
public:
  bool showAtStart = true;
  GameplayStatLimitter showLimit;
  MessageBoxView eulaMessage;
  engine::Event<> eulaOk;
  engine::Event<> viewEula;
  // Shows the message whatever the limit says.
  bool debug = false;

  // Opens the message while the limit allows it, else raises eulaOk at once.
  void show();
  // The agreement: the limit counts it, then eulaOk.
  void agreeButtonPressed();
  // Any answer but OK asks to read the licence first; eulaOk follows in every case.
  void agreedContinueOrViewPressed(MessageBox::Result result);

  void start() override;
};
