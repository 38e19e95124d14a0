/*
 * Answers queries by scanning the recorded calls afresh each time, leaving the record untouched,
 * so results cover only what arrived since the last Clear.
 */
#include "engine/platform/RecordingPlatform.h"

#include <algorithm>
#include <iterator>

namespace pt {

std::vector<PlatformCall> RecordingPlatform::FeedbackCalls() const {
  std::vector<PlatformCall> out;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out),
               [](const PlatformCall& c) { return IsFeedback(c.channel); });
  return out;
}

int RecordingPlatform::Count(PlatformChannel channel) const {
  return int(std::count_if(calls_.begin(), calls_.end(),
                           [channel](const PlatformCall& c) { return c.channel == channel; }));
}

}  // namespace pt
