/*
 * Blends each frame's unscaled time into a running average, which the GUI pass turns into
 * milliseconds and frames per second.
 */
#include "game/hud/FPSDisplayer.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Screen.h"

namespace pt {

void FPSDisplayer::Reflect(TypeBuilder<FPSDisplayer>& t) {
  t.Field("deltaTime", &FPSDisplayer::deltaTime).Field("text", &FPSDisplayer::text);
}

void FPSDisplayer::OnTick() {
  // Closes a tenth of the gap to the newest frame: from 0.020 s, one 0.030 s frame gives 0.021 s,
  // so a single spike barely moves the read-out.
  deltaTime += (GetTime().unscaledDelta - deltaTime) * 0.1f;
}

void FPSDisplayer::OnGui() {
  const Screen& screen = ScreenOf(*this);
  int size = screen.height * 4 / 100;
  GuiStyle style;
  style.fontSize = size;
  style.alignment = TextAlignment::UpperLeft;
  style.textColor = {0, 0, 0, 1};
  char buffer[64];
  // Until a tick has run the average is 0, and 0 fps is shown instead of dividing by it.
  double fps = deltaTime > 0 ? 1.0 / deltaTime : 0;
  std::snprintf(buffer, sizeof buffer, "%.1f ms (%.0f fps)", deltaTime * 1000.0, std::round(fps));
  text = buffer;
  Gui::Label(GetRuntime(), {30, 0, float(screen.width) * 2, float(size)}, text, style);
}

}  // namespace pt
