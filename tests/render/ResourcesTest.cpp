/*
 * Tests a Resources class that reads a whole content folder in one LoadContent call and collects
 * the faults in a list. Lookups by name come after that call and give something that tests false
 * when the name is unknown. The game's own content must load without a fault, and a folder with
 * broken files must report each one while keeping the sound ones usable. A last test takes
 * DataReader alone through the accepted and refused ways to write a colour.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/animation/AnimationPlayer.h"
#include "engine/render/Resources.h"

namespace pt {
namespace {

std::string SourceDir() {
  const char* dir = std::getenv("PT_SOURCE_DIR");
  return dir ? dir : ".";
}

// Gives one test its own folder on disk and deletes it at the end of the scope. Files have to be
// written before LoadContent runs, since that call reads them.
class TempDir {
 public:
  TempDir() {
    path_ = std::filesystem::temp_directory_path() /
            ("pt-resources-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a stopped run may have left under the same name, which would add materials or
    // graphs the test does not expect.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_ / "materials");
    std::filesystem::create_directories(path_ / "animation");
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(path_ / name) << text;
    return (path_ / name).string();
  }
  std::string Root() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

TEST(Resources, TheGameContentLoadsWhole) {
  Resources res;
  std::vector<std::string> errors;
  EXPECT_TRUE(res.LoadContent(SourceDir() + "/content", errors));
  // Each fault becomes a failure of its own, so one run lists all the broken files.
  for (const std::string& e : errors) ADD_FAILURE() << e;

  // The prison overalls: an orange.
  auto prison = res.FindMaterial("P");
  ASSERT_TRUE(prison);
  // Holds the hue loosely: red above 0.9, then green, then blue.
  EXPECT_GT(prison->color.r, 0.9f);
  EXPECT_GT(prison->color.r, prison->color.g);
  EXPECT_GT(prison->color.g, prison->color.b);
  EXPECT_FALSE(res.FindMaterial("p"));  // names are exact

  for (std::string_view clip : SynthesizedClipNames()) EXPECT_TRUE(res.FindClip(clip)) << clip;

  // Each graph has the parameters the game writes to it, with the right types.
  struct Need {
    const char* graph;
    const char* param;
    AnimParamType type;
  } needs[] = {
      {"officer", "isRunning", AnimParamType::Bool},
      {"officer", "ArrestAttack", AnimParamType::Trigger},
      {"innocent", "isRunning", AnimParamType::Bool},
      {"criminal", "isRunning", AnimParamType::Bool},
      {"bonus-criminal", "isRunning", AnimParamType::Bool},
      {"bonus-criminal", "arrested", AnimParamType::Trigger},
      {"victim", "Celebrate", AnimParamType::Trigger},
      {"money-label", "Pop", AnimParamType::Trigger},
  };
  for (const Need& n : needs) {
    auto g = res.FindGraph(n.graph);
    ASSERT_TRUE(g) << n.graph;
    int p = g->FindParam(n.param);
    // A negative index means the graph lacks the parameter; the test must stop before params is
    // indexed with it.
    ASSERT_GE(p, 0) << n.graph << " " << n.param;
    EXPECT_EQ(g->params[p].type, n.type) << n.graph << " " << n.param;
  }
  EXPECT_TRUE(res.FindGraph("judge"));
}

TEST(Resources, TheLabelPopsAndSettlesBackEveryTime) {
  Resources res;
  std::vector<std::string> errors;
  res.LoadContent(SourceDir() + "/content", errors);
  // The label is declared after res and so is destroyed first, which keeps the resources in place
  // for as long as it plays.
  AnimationPlayer label(res.FindGraph("money-label"));
  // Firing the trigger twice shows that the first pop leaves nothing behind that blocks or shifts
  // the next.
  for (int round = 0; round < 2; ++round) {
    label.SetTrigger("Pop");
    float peak = 0;
    // Half a second in steps of 1/60. The peak is tracked on the way because the scale is back to
    // normal by the end.
    for (int i = 0; i < 30; ++i) {
      label.Advance(1.0f / 60);
      peak = std::max(peak, label.CurrentPose()[BodyPart::Root].scale.x);
    }
    EXPECT_GT(peak, 1.2f);
    EXPECT_EQ(label.StateName(), "Still");
    EXPECT_EQ(label.CurrentPose(), Pose{});
  }
}

TEST(Resources, ABrokenFileAddsNothingAndNamesItsFault) {
  TempDir dir;
  // Each broken file has one fault of a different kind: a name already taken, a colour that is not
  // one, an unknown key and cut-off JSON. Blue and Gold have valid colours themselves, so their
  // absence later shows that the rest of the file sinks them.
  dir.Write("materials/a.json", R"({"Red": {"color": "#FF0000"}})");
  dir.Write("materials/b.json", R"({"Blue": {"color": "#0000FF"}, "Red": {"color": "#EE0000"}})");
  dir.Write("materials/c.json", R"({"Green": {"color": "green"}})");
  dir.Write("materials/d.json", R"({"Gold": {"color": "#FFD700", "shiny": true}})");
  dir.Write("animation/bad.json", R"({"entry": "A", "states": {"A": {"clip": "Idle"}}, )");
  dir.Write("animation/good.json", R"({"entry": "A", "states": {"A": {"clip": "Idle"}}})");
  Resources res;
  std::vector<std::string> errors;
  // False reports that something was wrong, not that nothing was loaded: Red and the "good" graph
  // are found below.
  EXPECT_FALSE(res.LoadContent(dir.Root(), errors));
  // One entry per broken file, materials in order of file name and then the animation. The order
  // matters, as the entries are compared by index.
  ASSERT_EQ(errors.size(), 4u);
  // The blame falls on b.json because a.json was read first and keeps the name.
  EXPECT_EQ(errors[0], dir.Root() +
                           "/materials/b.json: /Red: material \"Red\" is already defined in " +
                           dir.Root() + "/materials/a.json");
  EXPECT_EQ(errors[1], dir.Root() +
                           "/materials/c.json: /Green/color: expected a colour "
                           "(\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)] in 0..1), got "
                           "a string \"green\"");
  EXPECT_EQ(errors[2], dir.Root() + "/materials/d.json: /Gold/shiny: unknown key");
  EXPECT_NE(errors[3].find("bad.json: not valid JSON"), std::string::npos) << errors[3];
  EXPECT_TRUE(res.FindMaterial("Red"));
  EXPECT_FALSE(res.FindMaterial("Blue"));  // all or nothing per file
  EXPECT_FALSE(res.FindMaterial("Gold"));
  EXPECT_TRUE(res.FindGraph("good"));
  EXPECT_FALSE(res.FindGraph("bad"));
}

TEST(DataReader, ColoursInEveryWrittenForm) {
  // Where ok is false the colour is not compared. "#FF8000" has 0x80 = 128 for green, so 128 / 255
  // or about 0.502, and alpha 1 as none is written; eight digits or a fourth number set alpha.
  // Refused are digits that aren't hex, a string without the hash, a channel above 1, a list of
  // two and a bare number.
  struct Case {
    const char* json;
    bool ok;
    Color color;
  } cases[] = {
      {R"("#FF8000")", true, {1, 128 / 255.0f, 0, 1}},
      {R"("#ff800080")", true, {1, 128 / 255.0f, 0, 128 / 255.0f}},
      {R"([1, 0.5, 0])", true, {1, 0.5f, 0, 1}},
      {R"([1, 0.5, 0, 0.25])", true, {1, 0.5f, 0, 0.25f}},
      {R"("#GG0000")", false, {}},
      {R"("FF8000")", false, {}},
      {R"([2, 0, 0])", false, {}},
      {R"([1, 0])", false, {}},
      {R"(7)", false, {}},
  };
  for (const Case& c : cases) {
    // A new reader per case keeps the error of one case out of the next.
    DataReader r("f.json");
    Color out;
    EXPECT_EQ(r.ReadColor(Json::parse(c.json), "/c", out), c.ok) << c.json;
    if (c.ok) {
      EXPECT_NEAR(out.r, c.color.r, 1e-6f) << c.json;
      EXPECT_NEAR(out.g, c.color.g, 1e-6f) << c.json;
      EXPECT_NEAR(out.b, c.color.b, 1e-6f) << c.json;
      EXPECT_NEAR(out.a, c.color.a, 1e-6f) << c.json;
    } else {
      // Searching backwards from position 0 can match only at the start, so this asks whether the
      // message begins with the file name and the pointer passed in.
      EXPECT_EQ(r.Error().rfind("f.json: /c", 0), 0u) << r.Error();
    }
  }
}

}  // namespace
}  // namespace pt
