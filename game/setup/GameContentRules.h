#pragma once
// The game's checks on every scene and template file it loads, added to the runtime's content
// rules by the game's install.

namespace pt {

class Runtime;

void InstallGameContentRules(Runtime& runtime);

}  // namespace pt
