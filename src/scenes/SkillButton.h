#pragma once

namespace mikiri {

class Resources;

// The skill button template "Prefabs/BIcon/SkillButton": a button with a BSkillButton whose
// press fires the skill and whose release ends the guard, the icon "Image" and over it the
// cover "HydeImage", a radial fill that is empty until the skill fires. Registered once per
// game; later calls do nothing.
void RegisterSkillButtonTemplate(Resources& resources);

}  // namespace mikiri
