#pragma once
// The immediate-mode interface pass: components draw labels from their OnGui hook, after the
// scene is drawn. Each label is recorded (also headless), so tests read what was drawn; the
// front end draws the record. A frame's record lasts until the next frame's drawing begins.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiTypes.h"

namespace pt {

// Immediate-mode rectangles are pixels from the top-left corner, y down.
struct GuiRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const GuiRect&) const = default;
};

struct GuiStyle {
  int fontSize = 14;  // pixels
  TextAlignment alignment = TextAlignment::UpperLeft;
  Color textColor{0, 0, 0, 1};
};

struct GuiLabel {
  GuiRect rect;
  std::string text;
  GuiStyle style;
};

class Runtime;

// The record of a runtime's immediate-mode pass.
class GuiRecorder {
 public:
  // The labels of the latest pass, in the order drawn.
  std::span<const GuiLabel> Labels() const { return {labels_.data(), count_}; }
  void Add(GuiRect rect, std::string_view text, const GuiStyle& style);
  // Keeps the storage, so a steady frame allocates nothing.
  void Clear();

 private:
  std::vector<GuiLabel> labels_;  // the first count_ are this pass's; the rest keep storage
  size_t count_ = 0;
};

namespace Gui {
// A label in the runtime's record; dropped when the runtime has no interface to show it.
void Label(Runtime& runtime, GuiRect rect, std::string_view text, const GuiStyle& style);
void Label(Runtime& runtime, GuiRect rect, std::string_view text, int fontSize, Color color);
}  // namespace Gui

}  // namespace pt
