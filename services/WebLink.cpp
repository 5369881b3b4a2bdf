/*
 * Opens web links through the system's opener, and in an in-game dialog where the mode asks for
 * it. The opener components lead to WebLink::openURL, which checks the address, hands it to the
 * system and then reports the analytics event. The result tells whether the system opened the
 * page; the dialog has no say in it.
 */
#include "services/WebLink.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/services/Services.h"
#include "engine/services/SystemInfo.h"
#include "services/Analytics.h"
#include "services/WebViewDialog.h"

using namespace engine;

TW_REGISTER(WebLink) {
  r.field("URL", &WebLink::URL);
  r.field("mode", &WebLink::mode);
  r.field("target", &WebLink::target);
  r.field("analyticsId", &WebLink::analyticsId);
}

TW_REGISTER(WebLinkOpener) {
  r.field("webLink", &WebLinkOpener::webLink);
  r.method("openLink", &WebLinkOpener::openLink);
}

TW_REGISTER(PlatformBasedWebLinkOpener) {
  r.field("webLinkIOs", &PlatformBasedWebLinkOpener::webLinkIOs);
  r.field("webLinkAndroid", &PlatformBasedWebLinkOpener::webLinkAndroid);
  r.field("webLinkWebGL", &PlatformBasedWebLinkOpener::webLinkWebGL);
  r.method("openLink", &PlatformBasedWebLinkOpener::openLink);
}

namespace {

// For log lines: remote text may hold anything.
std::string shown(std::string_view url) {
  // Takes at most 200 bytes and turns control characters into "?", so an address cannot break up
  // the log line.
  std::string out;
  for (char c : url.substr(0, 200)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  return out;
}

}  // namespace

bool WebLink::isWebAddress(std::string_view url) {
  size_t rest = 0;
  // The scheme is matched in any case; 8 and 7 are the lengths of the two prefixes, where the host
  // part begins.
  if (engine::startsWithNoCase(url, "https://"))
    rest = 8;
  else if (engine::startsWithNoCase(url, "http://"))
    rest = 7;
  else
    return false;
  bool clean = std::none_of(url.begin(), url.end(), [](char c) {
    // Where char is signed, bytes above 0x7f would be negative and fall under the 0x20 test; the
    // cast lets them through.
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f || c == '\\';
  });
  if (!clean) return false;
  // The host ends at the first "/", "?" or "#"; drop the user part and the port.
  std::string_view authority = url.substr(rest, url.find_first_of("/?#", rest) - rest);
  // An authority "u@host:80" becomes "host:80" and then "host", while "u@:80" leaves nothing and
  // is refused.
  std::string_view host = authority.substr(authority.rfind('@') == std::string_view::npos ? 0 : authority.rfind('@') + 1);
  host = host.substr(0, host.find(':'));
  return !host.empty();
}

bool WebLink::open() const { return openURL(mode, URL, target, analyticsId); }

bool WebLink::openURL(Mode mode, std::string_view url, Target /*target*/, std::string_view analyticsId) {
  // Leaves before the analytics call, so a link without action sends no event.
  if (mode == Mode::NoAction) return false;
  // A dialog that records the page still needs the browser to show it.
  if (mode == Mode::InternalWebView && WebViewDialog::hasInstance()) WebViewDialog::i()->open(std::string(url));
  bool opened = false;
  if (!isWebAddress(url)) {
    Log::warning(cat("WebLink: refused to open \"", shown(url), "\" (only http and https addresses)"));
  } else if (SystemInfo* system = Services::systemInfo()) {
    opened = system->openURL(url);
  } else {
    Log::warning("WebLink: no system opener installed");
  }
  // Sent whether or not the page opened: the event counts the attempt, and the return value tells
  // the outcome.
  if (!analyticsId.empty() && Analytics::hasInstance()) Analytics::i()->customEvent(analyticsId);
  return opened;
}

void WebLinkOpener::openLink() { webLink.open(); }

void PlatformBasedWebLinkOpener::openLink() { webLinkAndroid.open(); }
