#pragma once
// The in-app web view dialog. This platform has no web-view component, so the dialog only
// records the address it was asked to show; WebLink opens the address in the external
// browser after that, and never counts the recording as an opened link.
#include <string>

#include "engine/reflect/Class.h"
#include "framework/core/Singleton.h"

class WebViewDialog : public SingletonBehaviour<WebViewDialog> {
  TW_CLASS(WebViewDialog, engine::Behaviour)
public:
  std::string url;
  // Bottom insets of the web view by device; kept for the scene, unused without a web view.
  int bottomInsetsDefault = 80;
  int bottomInsetsiPhone = 80;
  int bottomInsetsiPad = 120;
  int bottomInsetsAndroid = 120;
  bool zoomEnable = true;
  bool showToolbar = false;
  // The address of the last open.
  std::string lastUrl;
  bool visible = false;

  // Records the address; nothing is displayed on this platform.
  void open(const std::string& pageUrl);
  void close();
};
