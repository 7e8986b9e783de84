#pragma once

namespace mikiri {

class AutomationDriver;
class LocalAds;
class Network;

// The automation's "ads" command: what the local ads service has loaded and shows, the ad
// manager's flags, and the network. With "offline": true or false it first cuts or restores
// the network; with "close": true it taps the close button of the advert on the screen
// through the real pointer path, as a player would. Without an ads service it answers an
// error.
void AddAdsCommand(AutomationDriver& driver, LocalAds* ads, Network& network);

}  // namespace mikiri
