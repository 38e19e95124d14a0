// patrol-town: the game. See README.md for the options.

#include <cstdio>

#include "app/Game.h"
#include "app/desktop/DesktopApp.h"

// Runs the game from options to exit status: help returns 0, bad options or a failed start return
// 2 with one line on stderr, and otherwise the run's own status is returned.
int main(int argc, char** argv) {
  pt::LaunchOptions options;
  std::string error;
  if (!pt::ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "patrol-town: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(pt::UsageText(), stdout);
    return 0;
  }
  pt::Game game(options);
  // The same test picks the loop below, so RunDesktop is only reached with the desktop installed.
  if (!options.headless) pt::InstallDesktop(game.GetRuntime());
  if (!game.Start(error)) {
    std::fprintf(stderr, "patrol-town: %s\n", error.c_str());
    return 2;
  }
  int status = options.headless ? game.RunHeadless() : pt::RunDesktop(game);
  // Printed after the run ends; an input error does not change the exit status.
  if (!game.InputError().empty())
    std::fprintf(stderr, "patrol-town: %s\n", game.InputError().c_str());
  return status;
}
