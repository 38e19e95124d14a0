#pragma once
// Arrow keys and WASD walk the officer wherever the virtual stick does: the window binds them,
// and so does the replay of a window's recording, which holds those keys.

#include "engine/input/InputSystem.h"

namespace pt {

// Aliases arrow keys and WASD to every action bound to the virtual stick.
void BindMovementKeys(InputSystem& input);

}  // namespace pt
