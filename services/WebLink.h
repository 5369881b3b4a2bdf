#pragma once
// A link as scene data: an address, how it opens and the analytics event sent when it does,
// and the controls that open one. The address comes from the scene or from remote content
// (news, adverts), so only http and https addresses with a host are opened; the system's opener
// runs without a shell. The in-app web view has no page display on this platform, so a link
// meant for it opens in the external browser after the dialog has recorded it.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/reflect/Class.h"

class WebLink {
  TW_CLASS(WebLink, void)
public:
  enum class Mode : int32_t { InternalWebView = 0, ExternalBrowser = 1, NoAction = 2 };
  // The window of a web build; not used on this platform.
  enum class Target : int32_t { Page = 0, NewWindow = 1, BlankPage = 2 };

  static constexpr std::string_view makerSite = "https://tumblewisp.example";

  std::string URL{makerSite};
  Mode mode = Mode::InternalWebView;
  Target target = Target::Page;
  // Sent without parameters when the link opens; empty sends nothing.
  std::string analyticsId;

  virtual ~WebLink() = default;

  // openURL with this link's fields.
  bool open() const;

  // Opens the address as the mode says and then sends the analytics event (not for NoAction).
  // True only when the system's opener took the address; a refused address is logged.
  static bool openURL(Mode mode, std::string_view url, Target target, std::string_view analyticsId);

  // Whether the address is one the game opens: "http://" or "https://" (any letter case), a
  // host, and no blanks or control characters.
  static bool isWebAddress(std::string_view url);
};

// A control that opens its link (bound to a button).
class WebLinkOpener : public engine::Behaviour {
  TW_CLASS(WebLinkOpener, engine::Behaviour)
public:
  WebLink webLink;

  void openLink();
};

// A control with one link per platform; this platform opens webLinkAndroid.
class PlatformBasedWebLinkOpener : public engine::Behaviour {
  TW_CLASS(PlatformBasedWebLinkOpener, engine::Behaviour)
public:
  WebLink webLinkIOs;
  WebLink webLinkAndroid;
  WebLink webLinkWebGL;

  void openLink();
};
