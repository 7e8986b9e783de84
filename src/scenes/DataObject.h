#pragma once

#include "platform/SceneObject.h"

namespace mikiri {

class Game;

// The object that lives for the whole run, tagged "data": the save store, the loading
// curtain and its pictures, the prompt for an unreadable save and the notice that progress
// cannot be saved. The caller runs Awake on
// it (the main camera with its "Incorrect" sound must exist by then).
SceneObject& BuildDataObject(Game& game);

}  // namespace mikiri
