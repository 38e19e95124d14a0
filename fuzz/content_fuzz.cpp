// libFuzzer target: any bytes as a scene file, parsed as the loader parses them (exceptions on,
// the nesting limit). The loader must report a fault or build the scene, never crash, leak or
// read outside the content folder.

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/content/DataReader.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/services/EngineServices.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static pt::Content* content = [] {
    pt::Log::SetStderr(false);
    auto* c = new pt::Content;
    std::string error;
    if (!c->Open(PT_SOURCE_DIR "/content", error)) __builtin_trap();
    return c;
  }();
  pt::Json file;
  std::string why;
  if (!pt::ParseJsonText({reinterpret_cast<const char*>(data), size}, file, why)) return 0;
  pt::Runtime runtime;
  pt::InstallEngine(runtime);
  content->Install(runtime);
  std::string error;
  auto scene = content->BuildScene(runtime, 1, file, "fuzz.json", error);
  if (scene) {
    runtime.SetSceneFactory([&](pt::Runtime&, int) { return std::move(scene); });
    runtime.LoadSceneNow(1);
    for (int i = 0; i < 3; ++i) runtime.Frame(1.0f / 60.0f);
  }
  return 0;
}
