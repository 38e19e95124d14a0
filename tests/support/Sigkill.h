#pragma once
// Runs step(1), step(2), ... in a forked child that acknowledges each finished step through a
// pipe, kills it with SIGKILL once `after` steps are acknowledged, and returns the last step
// acknowledged (those still in the pipe count too); -1 if the child did not die by the kill.

#include <functional>

namespace pt::test {

int RunUntilKilled(int after, const std::function<void(int step)>& step);

}  // namespace pt::test
