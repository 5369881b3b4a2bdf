/*
 * Records a page address and exposes the dialog's fields and methods to reflection by name.
 * Calling open copies the address into both url and lastUrl but leaves visible alone, so opening
 * never marks the dialog as shown; close only clears that flag.
 */
#include "services/WebViewDialog.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(WebViewDialog) {
  r.field("url", &WebViewDialog::url);
  r.field("bottomInsetsDefault", &WebViewDialog::bottomInsetsDefault);
  r.field("bottomInsetsiPhone", &WebViewDialog::bottomInsetsiPhone);
  r.field("bottomInsetsiPad", &WebViewDialog::bottomInsetsiPad);
  r.field("bottomInsetsAndroid", &WebViewDialog::bottomInsetsAndroid);
  r.field("zoomEnable", &WebViewDialog::zoomEnable);
  r.field("showToolbar", &WebViewDialog::showToolbar);
  r.field("lastUrl", &WebViewDialog::lastUrl).notScene();
  r.field("visible", &WebViewDialog::visible).notScene();
  r.method("open", &WebViewDialog::open);
  r.method("close", &WebViewDialog::close);
}

void WebViewDialog::open(const std::string& pageUrl) {
  url = pageUrl;
  lastUrl = pageUrl;
}

void WebViewDialog::close() { visible = false; }
