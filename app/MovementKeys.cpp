/*
 * Adds two keyboard composites, WASD and the arrow keys, as aliases of the virtual stick's path,
 * each naming its keys as up, down, left, right.
 */
#include "app/MovementKeys.h"

namespace pt {

void BindMovementKeys(InputSystem& input) {
  const char* stick = "<VirtualStick>/stick";
  input.AddBindingAlias(stick, InputBinding::Composite("<Keyboard>/w", "<Keyboard>/s",
                                                       "<Keyboard>/a", "<Keyboard>/d"));
  input.AddBindingAlias(stick, InputBinding::Composite("<Keyboard>/up", "<Keyboard>/down",
                                                       "<Keyboard>/left", "<Keyboard>/right"));
}

}  // namespace pt
