#pragma once

namespace mikiri {

class AutomationDriver;

// The "map" section of the automation's state: the map controller's choice, progress, level
// figures, the camera's x, the loadout slots and their change flags, and the panel shown.
void AddMapStateSection(AutomationDriver& driver);

}  // namespace mikiri
