#include <gtest/gtest.h>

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
  static void Reflect(TypeBuilder<Respawner>& t) { t.Field("respawnKey", &Respawner::respawnKey); }

 protected:
  void OnEnable() override { respawnKey.Enable(); }
  void OnDisable() override { respawnKey.Disable(); }
  void OnStart() override {
    respawnKey.OnPerformed([this](const InputActionEvent&) { ++respawns; });
  }
};

namespace {

class NoFiles : public LoadContext, public DumpContext {
 public:
  SceneObject* ResolveObject(std::string_view, std::string& error) override {
    error = "no objects";
    return nullptr;
  }
  Template ResolveTemplate(std::string_view, std::string& error) override {
    error = "no templates";
    return {};
  }
  const void* ResolveResource(std::string_view, std::string_view, std::string& error) override {
    error = "no resources";
    return nullptr;
  }
  std::string PathOf(const SceneObject& o) const override { return o.Name(); }
};

std::string Load(Component& c, const Json& j) {
  NoFiles ctx;
  return c.Type().FindField("respawnKey")->load(c, j, ctx);
}

TEST(InputActionField, BindingsComeFromContentAndShowInTheDump) {
  InputSystem input;
  test::World world;
  Respawner* respawner = nullptr;
  world.Load([&](Scene& s) {
    respawner = &s.CreateObject("Spawner").AddComponent<Respawner>();
    ASSERT_EQ(Load(*respawner, "<Keyboard>/f5"), "");
  });
  world.Step();
  input.Keyboard().KeyDown("f5");
  input.Update();
  EXPECT_EQ(respawner->respawns, 1);

  NoFiles ctx;
  Json dumped = FieldTraits<InputAction>::Save(respawner->respawnKey, ctx);
  EXPECT_EQ(dumped["type"], "button");
  EXPECT_EQ(dumped["bindings"], Json::parse(R"(["<Keyboard>/f5"])"));
  EXPECT_EQ(dumped["state"]["enabled"], true);
  EXPECT_EQ(dumped["state"]["phase"], "performed");

  // Every form of binding survives a dump and a reload; the state is skipped on load.
  Json full = Json::parse(R"({"type": "value2d", "name": "move", "bindings": [
      "<VirtualStick>/stick",
      {"up": "<Keyboard>/w", "down": "<Keyboard>/s", "left": "<Keyboard>/a", "right": "<Keyboard>/d"}]})");
  Respawner other;
  ASSERT_EQ(Load(other, full), "");
  Json again = FieldTraits<InputAction>::Save(other.respawnKey, ctx);
  ASSERT_EQ(Load(other, again), "");
  again.erase("state");
  EXPECT_EQ(again, full);
  ASSERT_EQ(
      Load(other, Json::parse(R"({"bindings": [{"path": "<Touch>/press", "release": true}]})")),
      "");
  EXPECT_EQ(FieldTraits<InputAction>::Save(other.respawnKey, ctx)["bindings"][0]["release"], true);
}

TEST(InputActionField, ContentFaultsNameTheirPlace) {
  struct Case {
    const char* json;
    const char* error;
  } cases[] = {
      {R"("<Keyboard>/nope")", "names no control of <Keyboard>"},
      {R"({"type": "axis"})", "/type: expected \"button\" or \"value2d\""},
      {R"({"bindings": ["<Keyboard>/a", "<Mouse>/left"]})",
       "/bindings/1: control path \"<Mouse>/left\""},
      {R"({"type": "value2d", "bindings": ["<Keyboard>/a"]})",
       "/bindings/0: control path \"<Keyboard>/a\" is a button"},
      {R"({"bindings": [{"path": "<Touch>/press", "relase": true}]})",
       "/bindings/0/relase: unknown key"},
      {R"({"bindings": [{"path": "<Touch>/press", "up": "<Keyboard>/w"}]})",
       "either a path or composite"},
      {R"({"type": "value2d", "bindings": [{"path": "<Touch>/position", "release": true}]})",
       "release binding needs a button action"},
      {R"({"bindigs": []})", "/bindigs: unknown key"},
      {"42", "expected a control path or an input action object"},
  };
  Respawner r;
  ASSERT_EQ(Load(r, "<Keyboard>/r"), "");
  for (const Case& c : cases) {
    std::string err = Load(r, Json::parse(c.json));
    EXPECT_NE(err.find(c.error), std::string::npos) << c.json << " gave: " << err;
  }
  EXPECT_EQ(r.respawnKey.Bindings(),
            std::vector<InputBinding>{InputBinding::Control("<Keyboard>/r")})
      << "a refused value leaves the field as it was";
}

}  // namespace
}  // namespace pt
