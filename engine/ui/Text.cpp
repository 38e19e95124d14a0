/*
 * Registers a text label's own fields; Graphic registers the ones it declares.
 */
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

namespace pt {

void Text::Reflect(TypeBuilder<Text>& t) {
  t.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment);
}

}  // namespace pt
