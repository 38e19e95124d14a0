// The node program's isatty: emscripten's own answers yes for the standard streams wherever
// they go, and the game writes its status lines for a terminal (one line redrawn) or for a log.
#include <emscripten.h>

// clang-format off
EM_JS(int, pt_node_isatty, (int fd), {
  try { return require('tty').isatty(fd) ? 1 : 0; } catch (e) { return 0; }
});
// clang-format on

extern "C" int isatty(int fd) {
  return pt_node_isatty(fd);
}
