/*
 * Checks that meshes, cameras, lights, sounds, particles and animations load from JSON content,
 * show up in the scene's state dump and survive a copy. The first two tests build their scenes in
 * code. The MediaContent tests go through a temporary content folder: SetUp writes the project,
 * materials and an animation graph, Load adds the scene text and builds it, and Component picks
 * one component out of the dump for comparison. Load can be called repeatedly within a test, since
 * each call overwrites the same scene file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "engine/animation/AnimationController.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Content.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/Files.h"
#include "tests/support/World.h"

namespace pt {
namespace {

namespace fs = std::filesystem;

TEST(MeshRenderer, TakesTheMaterialLoadedByName) {
  test::World world;
  world.runtime.GetResources().SetRoot(test::SourceDir() + "/content");
  // The material loader has to be installed before the scene callback below asks for "Criminal",
  // and the root has to point at the content folder its files come from.
  InstallRenderResources(world.runtime.GetResources());
  MeshRenderer* renderer = nullptr;
  world.Load([&](Scene& s) {
    renderer = &s.CreateObject("Mesh").AddComponent<MeshRenderer>();
    renderer->material = LoadMaterial(s.GetRuntime().GetResources(), "Criminal");
  });
  ASSERT_TRUE(renderer->material);
  const Material* prison = LoadMaterial(world.runtime.GetResources(), "P");
  ASSERT_TRUE(prison);
  renderer->material = prison;
  EXPECT_EQ(renderer->material->name, "P");
  // The same material every time it is asked for: renderers share it.
  EXPECT_EQ(LoadMaterial(world.runtime.GetResources(), "P"), prison);
  EXPECT_EQ(DumpState(world.scene())["objects"][0]["components"][0]["material"], "P");
  // A name that no material file defines gives a null pointer and a log line, so callers must
  // check the result before using it.
  EXPECT_FALSE(LoadMaterial(world.runtime.GetResources(), "Q"));
  EXPECT_TRUE(world.log.Contains("no material named \"Q\""));
}

// The camera stands 10 up and 10 back, pitched down 45 degrees, so it looks straight at the origin
// from sqrt(10*10 + 10*10) = sqrt(200), about 14.14, away. The origin must therefore land in the
// middle of the 540 by 960 screen, at (270, 480), with that distance as its z.
TEST(Camera, ProjectsWorldPointsToScreenPixels) {
  test::World world;
  Camera* camera = nullptr;
  world.Load([&](Scene& s) {
    SceneObject& o = s.CreateObject("Main Camera");
    o.SetPosition({0, 10, -10});
    o.SetEulerAngles({45, 0, 0});
    camera = &o.AddComponent<Camera>();
    s.CreateObject("Spare").AddComponent<Camera>().isMain = false;
  });
  EXPECT_EQ(Camera::Main(world.scene()), camera);
  Vec2 screen{540, 960};
  Vec3 centre = camera->WorldToScreenPoint({0, 0, 0}, screen);
  EXPECT_NEAR(centre.x, 270, 1e-3f);
  EXPECT_NEAR(centre.y, 480, 1e-3f);
  EXPECT_NEAR(centre.z, std::sqrt(200.0f), 1e-3f);
  EXPECT_GT(camera->WorldToScreenPoint({1, 0, 0}, screen).x, 270);  // world +x is screen right
  // Measured along the view direction, the origin is about 14.1 ahead and (0, 0, 100) about 84.9,
  // so z must grow from one to the other.
  EXPECT_LT(camera->WorldToScreenPoint({0, 0, 0}, screen).z,
            camera->WorldToScreenPoint({0, 0, 100}, screen).z);
  EXPECT_LT(camera->WorldToScreenPoint({0, 20, -30}, screen).z, 0);  // behind
  // The spare camera is still enabled, but its isMain is false, so it must not step in and no main
  // camera is left.
  camera->SetEnabled(false);
  EXPECT_EQ(Camera::Main(world.scene()), nullptr);
}

// A content folder with one scene that uses every media component.
class MediaContent : public testing::Test {
 protected:
  void SetUp() override {
    // A clip of our own: the engine has no sounds until a layer adds them.
    world.runtime.Get<ClipRecipes>().Add("Beep", [] { return std::vector<float>(100, 0.5f); });
    // The process id keeps test programs running side by side apart, and the test name does the
    // same for the tests within one. An id can come round again, so whatever an earlier run left
    // there is cleared first.
    root =
        fs::temp_directory_path() / ("pt-media-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    // An ofstream makes no folders, so these must exist before the first Write.
    for (const char* d : {"scenes", "templates", "materials", "animation"}) {
      fs::create_directories(root / d);
    }
    Write("project.json", R"({"buildList": ["scenes/a.json"]})");
    Write("materials/m.json", R"({"Criminal": {"color": "#3A3A44"}, "P": {"color": "#FF7A1A"}})");
    // The only way from Idle to Run is isRunning being true. A component that reports "Run" has
    // therefore both loaded this graph and taken the parameter from the scene.
    Write("animation/walker.json", R"({"parameters": {"isRunning": "bool"}, "entry": "Idle",
        "states": {"Idle": {"clip": "Idle"}, "Run": {"clip": "Run"}},
        "transitions": [{"from": "Idle", "to": "Run", "when": [{"param": "isRunning", "is": true}]}]})");
  }
  void TearDown() override { fs::remove_all(root); }
  // The temporary stream is closed at the end of the statement, so the text is on file before
  // content.Open reads it.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
  // Loads the scene; false with error set if the content is refused.
  bool Load(const std::string& scene, std::string& error) {
    Write("scenes/a.json", scene);
    if (!content.Open(root.string(), error)) return false;
    content.Install(world.runtime);
    // BuildScene comes first because it takes the error string, while LoadSceneNow gives only a
    // yes or no. When the build returns null, the scene is not loaded at all. Index 0 is the one
    // entry of the buildList.
    return content.BuildScene(world.runtime, 0, error) != nullptr && world.runtime.LoadSceneNow(0);
  }
  // Matches the full path from the root object, such as "Criminal/Model/Body", and returns the
  // first component of the type. If nothing matches the result is a null Json, whose fields equal
  // none of the expected values, so the caller's checks fail.
  static Json Component(const Json& dump, const std::string& path, const std::string& type) {
    for (const Json& o : dump["objects"]) {
      if (o["path"] != path) continue;
      for (const Json& c : o["components"]) {
        if (c["type"] == type) return c;
      }
    }
    return nullptr;
  }

  fs::path root;
  // Declared before world and so destroyed after it: world.runtime has this content installed and
  // must go first.
  Content content;
  test::World world;
};

// Three levels of nesting test child paths as well as fields. Fractions such as 0.5 are exact in
// binary and can be compared with ==, unlike the light's 0.8.
constexpr char kScene[] = R"({"name": "Media", "objects": [
  {"name": "Sun", "rotation": [50, 30, 0],
   "components": [{"type": "DirectionalLight", "intensity": 0.8, "ambient": "#8899aa"}]},
  {"name": "Main Camera", "components": [{"type": "Camera", "fieldOfView": 45, "farClip": 200}]},
  {"name": "Criminal", "components": [
     {"type": "AudioSource", "clip": "Beep", "volume": 0.5},
     {"type": "ParticleEffect", "count": 12, "color": "#ff0000", "playOnEnable": true}],
   "children": [{"name": "Model", "components": [{"type": "AnimationController", "graph": "walker",
                  "speed": 0.5, "parameters": {"isRunning": true}}],
                 "children": [{"name": "Body", "components": [{"type": "MeshRenderer",
                   "shape": "Capsule", "size": [0.5, 1, 0.5], "center": [0, 0.5, 0],
                   "material": "Criminal", "castShadow": false}]},
                  {"name": "LegL"}]}]}
]})";

TEST_F(MediaContent, EveryFieldLoadsDumpsAndCopies) {
  std::string error;
  ASSERT_TRUE(Load(kScene, error)) << error;
  // One step lets the animation take its transition; the dump below expects "Run", not the entry
  // state "Idle".
  world.Step();
  Json dump = DumpState(world.scene());

  Json light = Component(dump, "Sun", "DirectionalLight");
  EXPECT_FLOAT_EQ(light["intensity"].get<float>(), 0.8f);
  // The dump gives a colour as an array of fractions: the first pair of digits, 0x88, is 136, and
  // 136 / 255 is about 0.533.
  EXPECT_NEAR(light["ambient"][0].get<float>(), 0x88 / 255.0f, 1e-6f);
  Json camera = Component(dump, "Main Camera", "Camera");
  EXPECT_EQ(camera["fieldOfView"], 45);
  EXPECT_EQ(camera["farClip"], 200);
  // The scene does not mention isMain, so this is the component's default.
  EXPECT_EQ(camera["isMain"], true);
  Json audio = Component(dump, "Criminal", "AudioSource");
  EXPECT_EQ(audio["clip"], "Beep");
  EXPECT_EQ(audio["volume"], 0.5);
  Json effect = Component(dump, "Criminal", "ParticleEffect");
  EXPECT_EQ(effect["count"], 12);
  // Six hex digits carry no alpha; it is filled in as 1.
  EXPECT_EQ(effect["color"], Json::array({1.0, 0.0, 0.0, 1.0}));
  EXPECT_EQ(effect["isPlaying"], true);  // played at its enable
  Json anim = Component(dump, "Criminal/Model", "AnimationController");
  EXPECT_EQ(anim["graph"], "walker");
  EXPECT_EQ(anim["speed"], 0.5);
  EXPECT_EQ(anim["state"], "Run");
  EXPECT_EQ(anim["parameters"], (Json{{"isRunning", true}}));
  Json mesh = Component(dump, "Criminal/Model/Body", "MeshRenderer");
  EXPECT_EQ(mesh["shape"], "Capsule");
  EXPECT_EQ(mesh["size"], Json::array({0.5, 1.0, 0.5}));
  EXPECT_EQ(mesh["center"], Json::array({0.0, 0.5, 0.0}));
  EXPECT_EQ(mesh["material"], "Criminal");
  EXPECT_EQ(mesh["castShadow"], false);

  // A copy (as a template spawns) carries the same settings and runs on its own.
  SceneObject* original = world.scene().Find("Criminal");
  SceneObject* copy = world.scene().Spawn(*original, {5, 0, 0}, Quat{});
  ASSERT_TRUE(copy);
  // Child(0) of the copy is "Model", and Child(0) of that is "Body", in the order the scene lists
  // them.
  auto* copied = copy->Child(0)->GetComponent<AnimationController>();
  EXPECT_EQ(copied->Graph()->name, "walker");
  EXPECT_EQ(copied->Speed(), 0.5f);
  EXPECT_TRUE(copied->GetBool("isRunning"));
  EXPECT_EQ(copy->Child(0)->Child(0)->GetComponent<MeshRenderer>()->material->name, "Criminal");
  EXPECT_EQ(copy->GetComponent<AudioSource>()->clip->name, "Beep");
  world.Step();
  EXPECT_EQ(copied->State(), "Run");
}

TEST_F(MediaContent, FaultsNameTheFieldAndLoadNothing) {
  // component is the JSON of the only component in the scene. error is the text expected right
  // after its pointer, starting with the name of the refused field.
  struct Case {
    const char* component;
    const char* error;
  } cases[] = {
      {R"({"type": "MeshRenderer", "material": "Nope"})", "material: no material named \"Nope\""},
      {R"({"type": "MeshRenderer", "shape": "Teapot"})",
       "shape: expected Box, Cylinder, Sphere, Capsule, Plane, Cone or Torus, got \"Teapot\""},
      {R"({"type": "AnimationController", "graph": "runner"})",
       "graph: animation graph \"runner\": "},
      {R"({"type": "AnimationController", "parameters": {"isRunning": "yes"}})",
       "parameters/isRunning: expected true, false or a number, got \"yes\""},
      {R"({"type": "AudioSource", "clip": "Trumpet"})", "clip: no clip named \"Trumpet\""},
      {R"({"type": "AudioSource", "clip": 3})", "clip: expected a clip name, got 3"},
      {R"({"type": "ParticleEffect", "count": "many"})",
       "count: expected an integer, got \"many\""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Load(
        std::string(R"({"objects": [{"name": "A", "components": [)") + c.component + "]}]}", error))
        << c.component;
    // Searched for rather than compared whole, so text before the pointer and after the listed
    // part is allowed. The "runner" case relies on this: it stops before the reason the graph
    // could not be loaded.
    EXPECT_NE(error.find(std::string("/objects/0/components/0/") + c.error), std::string::npos)
        << error;
  }
}

}  // namespace
}  // namespace pt
