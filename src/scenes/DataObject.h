#pragma once

#include "platform/SceneObject.h"

namespace mikiri {

class Game;

// The object that lives for the whole run, tagged "data": the save store, the loading
// curtain and its pictures, and the prompt for an unreadable save. The caller runs Awake on
// it (the main camera with its "Incorrect" sound must exist by then).
SceneObject& BuildDataObject(Game& game);

}  // namespace mikiri
