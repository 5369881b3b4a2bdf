// The cross-promotion bundle from remote settings: every advert of {"ads": [...]} read as the
// manager reads it, then its cache file name. A kept advert has an id, an interval of at least
// one and only web addresses; a cache name is a digest, a dot and a short plain type.
#include "FuzzInput.h"
#include "framework/data/JSONIO.h"
#include "progression/crosspromo/CrossPromoAd.h"
#include "services/WebLink.h"
#include "services/WWWCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quiet();
  auto doc = JSONIO::parseJsonWithoutExceptions(fuzz::text(data, size), false);
  if (!doc || !doc->isObject()) return 0;
  engine::JSONNode ads = doc->get("ads");
  if (!ads || !ads.isArray()) return 0;
  for (size_t i = 0; i < ads.size(); ++i) {
    CrossPromoAd ad;
    if (!ad.ParseFrom(ads.at(i))) continue;
    if (ad.id.empty() || ad.showInterval < 1) __builtin_trap();
    if ((!ad.url.empty() && !WebLink::isWebAddress(ad.url)) ||
        (!ad.link.empty() && !WebLink::isWebAddress(ad.link)))
      __builtin_trap();
    ad.ValidForLocale("US", "California");
    ad.ValidForLocale("", "");
    const std::string key = WWWCache::URLToCacheKey(ad.url, ad.cacheType());
    if (!key.empty() && (key.size() < 66 || key.size() > 73 || key[64] != '.' ||
                         key.find('/') != std::string::npos || !WWWCache::isValidType(key.substr(65))))
      __builtin_trap();
  }
  return 0;
}
