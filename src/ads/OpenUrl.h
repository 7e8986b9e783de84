#pragma once

#include <string>
#include <string_view>

#include "platform/SceneObject.h"

namespace mikiri {

// The two outbound links, on the persistent object: the privacy policy and the game's store
// page (the battle's review request opens the latter).
class OpenUrl : public Behaviour {
 public:
  std::string PrivacyPolicyURL;
  std::string StorePageURL;

  void Awake() override;
  void OpenPrivacyPolicy() { Open(PrivacyPolicyURL); }
  void OpenStorePage() { Open(StorePageURL); }

  // Only web addresses leave the game: a settings file must not be able to make the
  // platform's opener start something else.
  static bool IsWebAddress(std::string_view url);

 private:
  void Open(const std::string& url);
};

}  // namespace mikiri
