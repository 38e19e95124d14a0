#pragma once
// The game's sounds: an arrest's thump, an innocent's grunt, a coin, a purchase, a victim's
// cheer, a pad filling, an area revealed, a verdict, a call's alarm and a tap, synthesised (no
// audio files). The game's install adds them to the runtime's clip recipes, so content names
// them like any clip.

#include <memory>
#include <string_view>

namespace pt {

class ClipRecipes;
class Runtime;
struct AudioClip;

void InstallGameSounds(Runtime& runtime);
// Adds every sound of the game to recipes (the install does it for the runtime's own).
void AddGameSounds(ClipRecipes& recipes);
// The game's sound of that name made afresh, for the front end's own players; null if none.
std::shared_ptr<const AudioClip> GameSound(std::string_view name);

}  // namespace pt
