/*
 * Writes small project folders as JSON text, opens them through Content and checks the scenes,
 * templates, faults and state dump that result. The fixture's Build follows the usual path: write
 * the scene file, open the folder, install the content into the world's runtime, then build scene
 * 0. A failed open ends that path early with the error set. Scenes that must also run are handed
 * to the runtime through a scene factory and loaded from there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "tests/support/Probe.h"
#include "tests/support/World.h"

namespace pt::test {
namespace {

namespace fs = std::filesystem;

// Gives the loader fields of several kinds to fill: a number, references to an object and to a
// component, a template, lists, a layer mask and a colour. The default speed of 2.5 differs from
// the speeds the test files set, so a test can tell a loaded value from an untouched one.
class Holder : public Component {
  PT_COMPONENT(Holder)
 public:
  float speed = 2.5f;
  Ref<SceneObject> target;
  Ref<Probe> probe;
  Template spawn;
  std::vector<float> numbers;
  std::vector<Ref<SceneObject>> points;
  LayerMask mask;
  Color tint;
  static inline int sharedCount = 3;
  // The names given here are the keys a scene file must use under the component, and any other key
  // there is reported as an unknown field. The static is registered apart from the fields because
  // it belongs to the type, and the dump lists it once under the type's name.
  static void Reflect(TypeBuilder<Holder>& t) {
    t.Field("speed", &Holder::speed)
        .Field("target", &Holder::target)
        .Field("probe", &Holder::probe)
        .Field("spawn", &Holder::spawn)
        .Field("numbers", &Holder::numbers)
        .Field("points", &Holder::points)
        .Field("mask", &Holder::mask)
        .Field("tint", &Holder::tint)
        .Static("sharedCount", &Holder::sharedCount);
  }
};

// A content folder in a temporary directory.
class ContentFiles : public testing::Test {
 protected:
  // Files name components by type, so the type has to be registered before a scene that uses it is
  // built.
  ContentFiles() { world.runtime.Types().Add<Holder>(); }
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders. Whatever an earlier run left under the same name is removed before writing.
    root =
        fs::temp_directory_path() / ("pt-content-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "templates");
    // A layer's place in this list is its number: Default is 0 and Coin is 1. A mask holding only
    // Coin is therefore 1 << 1, or 2.
    Write("project.json", R"({"buildList": ["scenes/a.json"], "layers": ["Default", "Coin"]})");
    // The target path starts at the template's own root, so every copy has to resolve it inside
    // itself, whatever the copy is called in the scene.
    Write("templates/coin.json", R"({"objects": [{"name": "Coin", "layer": "Coin",
        "components": [{"type": "Holder", "speed": 9, "target": "Coin/Face"}],
        "children": [{"name": "Face"}]}]})");
  }
  void TearDown() override { fs::remove_all(root); }
  // The stream is a temporary, so the file is flushed and closed before this returns and can be
  // read at once. The folder in the relative path must already exist.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
  // Opens the folder and builds the scene given as JSON text; error set on failure.
  std::unique_ptr<Scene> Build(const std::string& sceneJson, std::string& error) {
    // Every call overwrites the same scene file and opens the folder again, so one test can try
    // many scenes in turn with the same content object.
    Write("scenes/a.json", sceneJson);
    if (!content.Open(root.string(), error)) return nullptr;
    content.Install(world.runtime);
    return content.BuildScene(world.runtime, 0, error);
  }
  fs::path root;
  Content content;
  // Declared after the content and so destroyed before it: the runtime goes away while the content
  // installed in it still exists.
  World world;
};

TEST_F(ContentFiles, LoadsObjectsFieldsReferencesAndTemplates) {
  std::string error;
  auto scene = Build(R"({"name": "Town", "objects": [
      {"name": "Officer", "tag": "Player", "position": [1, 0, 2], "rotation": [0, 90, 0],
       "components": [{"type": "Probe", "label": "officer", "counter": 4}],
       "children": [{"name": "Cap", "active": false}]},
      {"name": "Judge", "components": [{"type": "Holder", "speed": 1.5, "target": "Officer/Cap",
        "probe": "Officer", "spawn": "coin", "numbers": [1, 2.5], "points": ["Judge", "Officer"],
        "mask": ["Coin"], "tint": "#ff8000", "enabled": false}]},
      {"name": "Judge", "template": "coin", "position": [5, 0, 0],
       "components": [{"type": "Holder", "speed": 11}]}
  ]})",
                     error);
  ASSERT_TRUE(scene) << error;
  EXPECT_EQ(scene->Name(), "Town");
  SceneObject* officer = FindByPath(scene->Roots(), "Officer");
  ASSERT_TRUE(officer);
  EXPECT_EQ(officer->Tag(), "Player");
  EXPECT_NEAR(officer->EulerAngles().y, 90, 1e-3);
  EXPECT_FALSE(officer->Child(0)->ActiveSelf());
  // A plain path takes the first of two siblings that share a name, so this is the Judge written
  // out in the scene and not the template copy.
  Holder* h = FindByPath(scene->Roots(), "Judge")->GetComponent<Holder>();
  EXPECT_FALSE(h->Enabled());
  EXPECT_EQ(h->speed, 1.5f);
  EXPECT_EQ(h->target.Get(), officer->Child(0));
  // The file gives only an object's path; the field's type decides that the reference goes to the
  // Probe on that object.
  EXPECT_EQ(h->probe.Get(), officer->GetComponent<Probe>());
  EXPECT_EQ(h->spawn.name, "coin");
  EXPECT_EQ(h->numbers, (std::vector<float>{1, 2.5f}));
  EXPECT_EQ(h->points.size(), 2u);
  EXPECT_EQ(h->mask.bits, 2u);
  // The middle byte of #ff8000 is hex 80, which is 128 out of 255.
  EXPECT_NEAR(h->tint.g, 128 / 255.0f, 1e-6);

  // The second "Judge" is a template copy with its value overridden, found as "Judge#1".
  SceneObject* copy = FindByPath(scene->Roots(), "Judge#1");
  ASSERT_TRUE(copy);
  // The scene entry sets no layer, so the value comes from the template, where Coin is layer 1.
  EXPECT_EQ(copy->Layer(), 1);
  Holder* ch = copy->GetComponent<Holder>();
  EXPECT_EQ(ch->speed, 11);
  // The scene overrides only the speed, so the target is still the template's. It was written as
  // Coin/Face, yet it finds the Face of this copy, which is named Judge.
  EXPECT_EQ(ch->target.Get(), copy->Child(0));
  EXPECT_EQ(ObjectPath(*copy->Child(0)), "Judge#1/Face");
}

TEST_F(ContentFiles, SpawnedTemplateCopiesReferToThemselves) {
  std::string error;
  auto scene = Build(R"({"objects": [{"name": "Spawner"}]})", error);
  ASSERT_TRUE(scene) << error;
  Template coin = world.runtime.FindTemplate("coin", error);
  ASSERT_TRUE(coin) << error;
  // The factory moves the scene out of the local variable, so it can serve a single load only.
  world.runtime.SetSceneFactory([&](Runtime&, int) { return std::move(scene); });
  world.runtime.LoadSceneNow(0);
  SceneObject* a = world.scene().Spawn(coin, Vec3{1, 0, 0}, Quat{});
  SceneObject* b = world.scene().Spawn(coin, Vec3{2, 0, 0}, Quat{});
  // Each copy must refer to its own child. A reference shared with the template or with the other
  // copy would fail one of these two checks.
  EXPECT_EQ(a->GetComponent<Holder>()->target.Get(), a->Child(0));
  EXPECT_EQ(b->GetComponent<Holder>()->target.Get(), b->Child(0));
  EXPECT_EQ(a->GetComponent<Holder>()->speed, 9);
}

// Every fault is one line naming the file and the JSON path, and nothing loads.
TEST_F(ContentFiles, FaultsNameTheFileAndTheJsonPath) {
  struct Case {
    const char* scene;
    const char* expected;
  } cases[] = {
      {R"({"objects": [ {"name": "A",, } ]})", "a.json: invalid JSON: parse error at line 1"},
      {R"({"objects": [{"components": [{"type": "Nope"}]}]})",
       "a.json: /objects/0/components/0/type: unknown component \"Nope\""},
      {R"({"objects": [{}, {"components": [{"type": "Holder", "sped": 1}]}]})",
       "a.json: /objects/1/components/0/sped: unknown field of Holder"},
      {R"({"objects": [{"components": [{"type": "Holder", "speed": "fast"}]}]})",
       "a.json: /objects/0/components/0/speed: expected a number, got \"fast\""},
      {R"({"objects": [{"components": [{"type": "Holder", "target": "Nobody"}]}]})",
       "a.json: /objects/0/components/0/target: no object at \"Nobody\" in this file"},
      {R"({"objects": [{"components": [{"type": "Holder", "probe": "X"}]}, {"name": "X"}]})",
       "a.json: /objects/0/components/0/probe: the object at \"X\" has no Probe"},
      {R"({"objects": [{"components": [{"type": "Holder", "numbers": [1, "x"]}]}]})",
       "a.json: /objects/0/components/0/numbers/1: expected a number"},
      {R"({"objects": [{"components": [{"type": "Holder", "spawn": "../../etc/passwd"}]}]})",
       "a.json: /objects/0/components/0/spawn: \"../../etc/passwd\" is not a valid template name"},
      {R"({"objects": [{"template": "missing"}]})", "a.json: /objects/0/template: "},
      {R"({"objects": [{"layer": "Water"}]})",
       "a.json: /objects/0/layer: no layer named \"Water\""},
      {R"({"objects": [{"children": [{"nmae": "x"}]}]})",
       "a.json: /objects/0/children/0/nmae: unknown key"},
      {R"([1, 2])", "a.json: /: expected an object"},
      // Keys are written as JSON pointers write them: "~" as "~0", "/" as "~1".
      {R"({"objects": [{"a/b~c": 1}]})", "a.json: /objects/0/a~1b~0c: unknown key"},
      {R"({"objects": [{"components": [{"type": "Holder", "sp/eed": 1}]}]})",
       "a.json: /objects/0/components/0/sp~1eed: unknown field of Holder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    std::string error;
    auto scene = Build(c.scene, error);
    EXPECT_FALSE(scene);
    // The expected text is a fragment, not the whole message, so a case can leave out details such
    // as the parser's wording or the reason a template could not be loaded.
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // The check at launch finds the same fault in the same words.
    std::string checked;
    // The file that Build wrote is still in place and the folder is still open, so the check reads
    // the same text as the failed build.
    EXPECT_FALSE(content.CheckScene(world.runtime, 0, checked));
    EXPECT_EQ(checked, error);
  }
}

// A layer's rule sees each object of scenes and templates alike, its fields set, and its fault is
// reported at the object's path.
TEST_F(ContentFiles, RulesThatALayerAddsCheckEveryObject) {
  // A rule answers with an empty string when the object passes; any other text becomes the fault,
  // placed after the file and the object's path.
  world.runtime.Get<ContentRules>().Add([](const SceneObject& o) -> std::string {
    const Holder* h = o.GetComponent<Holder>();
    return h && h->speed > 100 ? "too fast" : "";
  });
  // When the faulty object comes from a template, the error names the template's file and the path
  // inside it, not the scene that used it.
  Write("templates/fast.json", R"({"objects": [{"components": [{"type": "Holder",
      "speed": 200}]}]})");
  struct Case {
    const char* scene;
    const char* expected;  // empty: loads
  } cases[] = {
      {R"({"objects": [{"name": "A", "children": [{"components": [{"type": "Holder",
          "speed": 200}]}]}]})",
       "a.json: /objects/0/children/0: too fast"},
      {R"({"objects": [{"template": "fast"}]})", "fast.json: /objects/0: too fast"},
      {R"({"objects": [{"template": "coin"}, {"components": [{"type": "Holder"}]}]})", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    std::string error;
    auto scene = Build(c.scene, error);
    // An empty expectation means the scene must load. Searching for an empty string succeeds on
    // any text, so the next check passes for that case.
    EXPECT_EQ(scene == nullptr, *c.expected != 0);
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

// The check at launch passes a sound scene, with its templates loaded for the real build, and
// refuses a build index that has no scene.
TEST_F(ContentFiles, CheckingASceneLoadsItsTemplates) {
  Write("scenes/a.json", R"({"objects": [{"name": "Officer"}, {"template": "coin"}]})");
  std::string error;
  ASSERT_TRUE(content.Open(root.string(), error)) << error;
  content.Install(world.runtime);
  EXPECT_TRUE(content.CheckScene(world.runtime, 0, error)) << error;
  EXPECT_TRUE(world.runtime.Templates().Find("coin"));
  // The build list has one entry, index 0, so 1 is the first index past its end.
  EXPECT_FALSE(content.CheckScene(world.runtime, 1, error));
  EXPECT_NE(error.find("no scene at build index 1"), std::string::npos) << error;
}

// Hostile files: each is one short line of error, never a crash, a hang or infinity loaded.
TEST_F(ContentFiles, HostileFilesAreRefusedInOneShortLine) {
  // Writes all the openings and then all the closings: a depth of 2 with square brackets gives
  // [[]]. The text is well formed, so depth is the only thing to object to.
  auto nested = [](int depth, const std::string& open, const std::string& close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
  };
  // About a million characters, to show that a long value is cut short when an error quotes it.
  std::string huge(1 << 20, 'x');
  // These are strings rather than literals because some scenes are put together at run time. The
  // number cases fail at different stages: 1e400 does not fit a double and is refused by the
  // parser, while 1e39 fits a double but exceeds a float's limit of about 3.4e38, so it is refused
  // at the field.
  struct Case {
    std::string scene;
    std::string expected;
  } cases[] = {
      {R"({"objects": [{"components": [{"type": "Holder", "speed": 1e400}]}]})",
       "a.json: invalid JSON: number overflow"},
      {R"({"objects": [{"components": [{"type": "Holder", "speed": 1e39}]}]})",
       "a.json: /objects/0/components/0/speed: expected a finite number, got 1e+39"},
      {R"({"objects": [{"components": [{"type": "Holder", "numbers": [1, -1e39]}]}]})",
       "a.json: /objects/0/components/0/numbers/1: expected a finite number"},
      {R"({"objects": [{"position": [0, 1e39, 0]}]})", "a.json: /objects/0/position: expected"},
      {R"({"objects": [{"components": [{"type": "Holder", "tint": [1, 1, 1e300]}]}]})",
       "a.json: /objects/0/components/0/tint: expected a colour"},
      {R"({"objects": [)" + nested(20000, R"({"children": [)", "]}") + "]}",
       "a.json: invalid JSON: nested deeper than 200 levels at line 1"},
      {R"({"objects": [{"components": [{"type": "Holder", "speed": )" + nested(50000, "[", "]") +
           "}]}]}",
       "a.json: invalid JSON: nested deeper than 200 levels"},
      {R"({"objects": [{"components": [{"type": "Holder", "speed": [")" + huge + R"("]}]}]})",
       "a.json: /objects/0/components/0/speed: expected a number, got [\"xxx"},
      {R"({"objects": [{"components": [{"type": "Holder", "target": ")" + huge + R"("}]}]})",
       "a.json: /objects/0/components/0/target: no object at"},
  };
  for (const Case& c : cases) {
    // The trace shows the expected text because the scene itself may be a megabyte long.
    SCOPED_TRACE(c.expected);
    std::string error;
    auto scene = Build(c.scene, error);
    EXPECT_FALSE(scene);
    EXPECT_NE(error.find(c.expected), std::string::npos) << error.substr(0, 400);
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_LT(error.size(), 600u);
  }
}

// Null states that the reference is meant to be empty, so it loads. A path that leads to no object
// is a fault instead.
TEST_F(ContentFiles, MissingOptionalReferencesAreNotFaults) {
  std::string error;
  auto scene =
      Build(R"({"objects": [{"components": [{"type": "Holder", "target": null}]}]})", error);
  ASSERT_TRUE(scene) << error;
}

TEST_F(ContentFiles, BuildListPathsStayInsideTheFolder) {
  Write("project.json", R"({"buildList": ["../outside.json"]})");
  std::string error;
  // The bad entry is refused when the folder is opened, before any scene is asked for, and the
  // error points at its place in the list.
  EXPECT_FALSE(content.Open(root.string(), error));
  EXPECT_NE(error.find("/buildList/0"), std::string::npos) << error;
}

TEST_F(ContentFiles, TheDumpListsObjectsComponentsAndStatics) {
  std::string error;
  auto scene = Build(R"({"objects": [{"name": "A", "children": [{"name": "B",
      "components": [{"type": "Holder", "target": "A"}]}]}]})",
                     error);
  ASSERT_TRUE(scene) << error;
  world.runtime.SetSceneFactory([&](Runtime&, int) { return std::move(scene); });
  world.runtime.LoadSceneNow(0);
  world.Step(2);
  Json dump = DumpState(world.scene());
  EXPECT_EQ(dump["buildIndex"], 0);
  // The dump is a flat list with parents before children: A is entry 0 and B is entry 1. The tree
  // is kept by paths, so A lists its child as A/B.
  ASSERT_EQ(dump["objects"].size(), 2u);
  EXPECT_EQ(dump["objects"][0]["children"][0], "A/B");
  const Json& holder = dump["objects"][1]["components"][0];
  EXPECT_EQ(holder["type"], "Holder");
  // A reference is dumped as the path of the object it points to, the same form in which the file
  // gives it.
  EXPECT_EQ(holder["target"], "A");
  // The file sets no speed, so this is the member's default, dumped all the same.
  EXPECT_EQ(holder["speed"], 2.5);
  EXPECT_EQ(holder["mask"].size(), 2u);  // every layer there is
  EXPECT_EQ(dump["statics"]["Holder"]["sharedCount"], 3);
}

}  // namespace
}  // namespace pt::test
