#pragma once

namespace mikiri {

class AutomationDriver;

// The "title" section of the automation's state: the story's next caption, the title text,
// whether the player counts as new, and which of the title's controls are shown.
void AddTitleStateSection(AutomationDriver& driver);

// The "gacha" section, on the map: the purchase awaiting confirmation, the rarity of the
// effect, the drawn SkillIDs, the result text and the effect sequence that runs.
void AddGachaStateSection(AutomationDriver& driver);

}  // namespace mikiri
