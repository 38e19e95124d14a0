/*
 * Records immediate-mode labels in a reusable list: Label finds the runtime's recorder, if any,
 * and Add fills the next slot.
 */
#include "engine/ui/Gui.h"

#include "engine/core/Runtime.h"

namespace pt {

void GuiRecorder::Add(GuiRect rect, std::string_view text, const GuiStyle& style) {
  // Slots past count_ survive from earlier passes; the list grows only when all are used.
  if (count_ == labels_.size()) labels_.emplace_back();
  GuiLabel& label = labels_[count_++];
  label.rect = rect;
  label.text.assign(text);
  label.style = style;
}

void GuiRecorder::Clear() {
  count_ = 0;
}

namespace Gui {

void Label(Runtime& runtime, GuiRect rect, std::string_view text, const GuiStyle& style) {
  if (GuiRecorder* recorder = runtime.Find<GuiRecorder>()) recorder->Add(rect, text, style);
}

void Label(Runtime& runtime, GuiRect rect, std::string_view text, int fontSize, Color color) {
  GuiStyle style;
  style.fontSize = fontSize;
  style.textColor = color;
  Label(runtime, rect, text, style);
}

}  // namespace Gui
}  // namespace pt
