#pragma once
// The screen: a size in pixels in every mode (the window's drawable size, or --window WxH,
// 540 x 960 by default, when headless). Pointer positions are in these pixels, origin at the
// bottom left. The runtime holds one; the front end sets its size.

namespace pt {

class Runtime;
class Component;

struct Screen {
  int width = 540;
  int height = 960;
  // The display's pixels per point (2 or 3 on a phone): an interface of constant size is laid out
  // in points, so it keeps its size on the glass at any pixel ratio.
  float pixelsPerPoint = 1;
};

// The runtime's screen, or the default size when none is installed.
const Screen& ScreenOf(const Runtime& runtime);
const Screen& ScreenOf(const Component& component);

}  // namespace pt
