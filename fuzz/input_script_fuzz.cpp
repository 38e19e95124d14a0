// libFuzzer target: any bytes as an input script. The parser must take the script or refuse it
// with one short "FILE:LINE: what" line, and everything it takes must be finite and in order.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  pt::InputScript script;
  std::string error;
  if (!script.Parse(text, "fuzz.txt", error)) {
    if (error.empty() || error.find('\n') != std::string::npos || error.size() > 400)
      __builtin_trap();
    return 0;
  }
  double last = 0;
  for (const pt::ScriptEvent& e : script.Events()) {
    bool finite = std::isfinite(e.time) && std::isfinite(e.value.x) && std::isfinite(e.value.y) &&
                  std::isfinite(e.position.x) && std::isfinite(e.position.y) &&
                  std::isfinite(e.position.z);
    if (!finite || e.time < last) __builtin_trap();
    last = e.time;
  }
  // Words written back the way a recording writes them read back as the same words.
  for (const pt::ScriptEvent& e : script.Events()) {
    if (e.kind != pt::ScriptEvent::Kind::Place) continue;
    pt::InputScript again;
    std::string line = "0 place " + pt::QuoteScriptWord(e.text) + " 0 0 0\n";
    if (!again.Parse(line, "again.txt", error) || again.Events().size() != 1 ||
        again.Events()[0].text != e.text)
      __builtin_trap();
  }
  return 0;
}
