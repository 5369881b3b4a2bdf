#pragma once
// Turns the stored "SETTING_" switches into engine state: quality level, frame-rate target,
// 2D solver iterations, the UI camera and light, the water effects' and the replay recorder's
// switches and the audio-mixer group volumes. It seeds the switches when the main scene creates
// it, tells the player about safe mode, asks to lower the detail, and carries the settings
// screen's debug actions.
#include <string>

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "framework/core/Singleton.h"
#include "ui/MessageBox.h"
#include "ui/MessageBoxView.h"

class SettingsManager : public SingletonBehaviour<SettingsManager> {
  TW_CLASS(SettingsManager, engine::Behaviour)
public:
  // The mixer volume of a switched-off group, in dB.
  static constexpr float offVolume = -800.0f;

  std::string audioMixer;                // content path of the game's mixer, loaded at creation
  engine::Ref<engine::Camera> uiCamera;  // the UI camera; its light mode is the UI light's
  int fpsTarget = 60;                    // frame-rate target with high detail (doubled on low)
  bool vertexLitUIOnLQ = true;           // the UI renders vertex-lit on low detail
  float announcerDefaultVolume = 0;      // "AnnouncerVolume" read at creation
  float menuMusicDefaultVolume = 0;      // "MenuMusicVolume" read at creation
  float gameMusicDefaultVolume = 0;      // "GameMusicVolume" read at creation
  float gameSoundFXDefaultVolume = 0;    // "GameFXVolume" read at creation
  float menuSoundFXDefaultVolume = 0;    // "MenuFXVolume" read at creation
  bool safeModeSet = false;              // safe mode was entered before start
  int highQualityMinCoresForAndroid = 6; // cores a device needs for high detail by default
  bool autoToggleRecordingOnceOffWithAndroid = false;  // switch recording off once per install
  bool autoToggleRecordingOffWithAndroid = false;      // switch recording off at every creation
  MessageBoxView safeModeInfoMessage;             // told at start after setSafeMode
  MessageBoxView askToChangeToLowQualityMessage;  // the question of askToChangeToLowQualityIfNeeded

  // What computeSettings decides for classes above this layer. They read it here (the water
  // effects and the replay recorder are not in the game yet), so a later-built one follows the
  // switches from its creation on.
  static inline bool DISABLE_TEXTURE_SHEETS = false;  // water splashes make no foam and no bubbles
  static inline bool disableRecording = true;         // the replay recorder records nothing
  static inline bool disableUserActions = true;       // the replay recorder offers no replay actions

  // Applies every stored switch.
  void computeSettings();
  // Applies what depends on a loaded level (the UI camera's light mode).
  void setAfterLoadingLevel();
  // Recording off, remembered to tell the player at start.
  void setSafeMode();
  void toggleRecordingOff();
  // Stores low detail and applies it.
  void changeToLowQuality();
  // Asks whether to lower the detail, while high detail is on; an OK answer lowers it.
  void askToChangeToLowQualityIfNeeded();
  // High detail by default on a device with enough cores and at least 2500 MB.
  bool getDefaultHighQualityValue() const;
  static bool getDefaultRecordValue() { return false; }

  // Debug actions of the settings screen; they do nothing outside DEBUG and ALPHA builds.
  void debugAddCoins();
  void debugAddHardCurrency();
  // One more star on the first level of the default group with at most two (passing it).
  void debugAddStars();
  // Every leveled value reports 1, its highest or its lowest value; the stored levels stay.
  void debugSetNormalLeveledValues();
  void debugSetMaxLeveledValues();
  void debugSetMinLeveledValues();
  // Upgrade steps cost nothing and end at once.
  void debugSetFreeLeveledValues();

  void awake() override;
  void start() override;

private:
  void lowQualityAnswer(MessageBox::Result result);
  static bool debugAllowed(const char* action);
  void loadAudioMixer();
  void readDefaultVolumes();
};
