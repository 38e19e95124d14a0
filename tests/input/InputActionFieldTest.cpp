/*
 * Checks how an input action declared as a component field is read from JSON content, driven by
 * the keyboard, dumped and read again. The fixture wraps a field value in a one-object scene and
 * hands it to the content loader, whose error string is the result that both tests look at. One
 * test runs the scene and presses a key, then sends dumps back through the loader; the other feeds
 * in malformed values and compares the whole message.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "tests/support/World.h"

namespace pt {

// A development key as a component declares it: the bindings come from content.
class Respawner : public Component {
  PT_COMPONENT(Respawner)
 public:
  InputAction respawnKey;
  int respawns = 0;
  // The string given here is the key that the JSON in Build and the dumped component both use, so
  // the three must agree.
  static void Reflect(TypeBuilder<Respawner>& t) { t.Field("respawnKey", &Respawner::respawnKey); }

 protected:
  void OnEnable() override { respawnKey.Enable(GetRuntime()); }
  void OnDisable() override { respawnKey.Disable(); }
  void OnStart() override {
    respawnKey.OnPerformed([this](const InputActionEvent&) { ++respawns; });
  }
};

namespace {

class InputActionField : public testing::Test {
 protected:
  // The scene JSON names the component type by string, so the type is registered before any test
  // calls Build.
  InputActionField() { world.runtime.Types().Add<Respawner>(); }
  // Builds a scene of one Respawner whose respawnKey is the JSON given; the loader's error.
  std::string Build(const std::string& respawnKey) {
    std::string error;
    // Each call replaces the scene held by the fixture. The argument is pasted in as raw JSON, so
    // a plain control path has to bring its own quotes.
    scene = content.BuildScene(world.runtime, 1,
                               Json::parse(R"({"objects": [{"name": "Spawner",
        "components": [{"type": "Respawner", "respawnKey": )" +
                                           respawnKey + "}]}]}"),
                               "test.json", error);
    return error;
  }
  // Order matters: input is initialised from world, and scene, declared last, is destroyed before
  // the world it was built in.
  test::World world;
  InputSystem& input = world.runtime.Get<InputSystem>();
  Content content;
  std::unique_ptr<Scene> scene;
};

TEST_F(InputActionField, BindingsComeFromContentAndShowInTheDump) {
  ASSERT_EQ(Build(R"("<Keyboard>/f5")"), "");
  // The factory gives the built scene away, leaving the member null until the next Build, so it
  // serves one load only.
  world.runtime.SetSceneFactory([this](Runtime&, int) { return std::move(scene); });
  world.runtime.LoadSceneNow(1);
  // The counting callback is added in OnStart, so a frame runs before the key goes down.
  world.Step();
  Respawner* respawner = world.scene().Find("Spawner")->GetComponent<Respawner>();
  input.Keyboard().KeyDown("f5");
  input.Update();
  EXPECT_EQ(respawner->respawns, 1);
  Json dumped = DumpState(world.scene())["objects"][0]["components"][0]["respawnKey"];
  EXPECT_EQ(dumped["type"], "button");
  EXPECT_EQ(dumped["bindings"], Json::parse(R"(["<Keyboard>/f5"])"));
  EXPECT_EQ(dumped["state"]["enabled"], true);
  EXPECT_EQ(dumped["state"]["phase"], "performed");

  // Every form of binding survives a dump and a reload; the state is skipped on load.
  Json full = Json::parse(R"({"type": "value2d", "name": "move", "bindings": [
      "<VirtualStick>/stick",
      {"up": "<Keyboard>/w", "down": "<Keyboard>/s", "left": "<Keyboard>/a", "right": "<Keyboard>/d"}]})");
  for (const char* bindings : {R"([{"path": "<Touch>/press", "release": true}])", ""}) {
    Json action = *bindings ? Json{{"bindings", Json::parse(bindings)}} : full;
    ASSERT_EQ(Build(action.dump()), "");
    Json again = DumpState(*scene)["objects"][0]["components"][0]["respawnKey"];
    ASSERT_EQ(Build(again.dump()), "");
    again = DumpState(*scene)["objects"][0]["components"][0]["respawnKey"];
    again.erase("state");
    // The dump writes the type even where the input left it out, so the expected value gains
    // "button" in the bindings-only case.
    if (!*bindings)
      action["type"] = "value2d";
    else
      action["type"] = "button";
    EXPECT_EQ(again, action);
  }
}

TEST_F(InputActionField, ContentFaultsNameTheirPlace) {
  // An expected error continues this path: a fault in the field itself starts with a colon, a
  // deeper one with more path, as in respawnKey/bindings/1.
  const std::string at = "test.json: /objects/0/components/0/respawnKey";
  struct Case {
    const char* json;
    std::string error;
  } cases[] = {
      {R"("<Keyboard>/nope")", ": control path \"<Keyboard>/nope\" names no control of <Keyboard>"},
      {R"({"type": "axis"})", "/type: expected \"button\" or \"value2d\", got \"axis\""},
      {R"({"bindings": ["<Keyboard>/a", "<Mouse>/left"]})",
       "/bindings/1: control path \"<Mouse>/left\" names no device (<Keyboard>, <Touch>, "
       "<VirtualStick>)"},
      {R"({"type": "value2d", "bindings": ["<Keyboard>/a"]})",
       "/bindings/0: control path \"<Keyboard>/a\" is a button; a 2-D action needs a 2-D control "
       "or a composite"},
      {R"({"bindings": [{"path": "<Touch>/press", "relase": true}]})",
       "/bindings/0/relase: unknown key (path, release, up, down, left, right)"},
      {R"({"bindings": [{"path": "<Touch>/press", "up": "<Keyboard>/w"}]})",
       "/bindings/0: a binding has either a path or composite parts, not both"},
      {R"({"type": "value2d", "bindings": [{"path": "<Touch>/position", "release": true}]})",
       "/bindings/0: a release binding needs a button action"},
      {R"({"bindigs": []})", "/bindigs: unknown key (type, name, bindings)"},
      {"42", ": expected a control path or an input action object, got 42"},
  };
  for (const Case& c : cases) EXPECT_EQ(Build(c.json), at + c.error) << c.json;
}

}  // namespace
}  // namespace pt
