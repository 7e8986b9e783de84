/*
 * Takes the two links from the settings and hands one to the platform's opener only if it passes
 * the web address test.
 */
#include "ads/OpenUrl.h"

#include "platform/Game.h"
#include "platform/Services.h"

namespace mikiri {

void OpenUrl::Awake() {
  if (const Settings* s = services().settings) {
    PrivacyPolicyURL = s->privacyPolicyUrl;
    StorePageURL = s->storePageUrl;
  }
}

bool OpenUrl::IsWebAddress(std::string_view url) {
  const bool scheme = url.starts_with("https://") || url.starts_with("http://");
  if (!scheme || url.size() <= 8) return false;
  // Unsigned, because bytes above 0x7f could be negative as plain char and would then be refused
  // as control characters.
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f) return false;  // no spaces or control characters
  return true;
}

void OpenUrl::Open(const std::string& url) {
  if (!IsWebAddress(url)) {
    game().log().Warn("links: not opening \"{}\": only http and https addresses are opened", url);
    return;
  }
  if (UrlOpener* opener = services().urls) opener->Open(url);
}

}  // namespace mikiri
