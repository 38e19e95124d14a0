#pragma once
// Graphics that show only while a watched label has something to say: the caption beside the
// emergency countdown, which is empty between calls.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace pt {

class Text;

class ShowWhileText : public Component {
  PT_COMPONENT(ShowWhileText)
 public:
  Ref<Text> watched;  // the label whose text decides
  static void Reflect(TypeBuilder<ShowWhileText>& t);

 protected:
  void OnStart() override;
  void OnTick() override;
};

}  // namespace pt
