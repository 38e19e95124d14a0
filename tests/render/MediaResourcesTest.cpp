/*
 * Checks how materials, animation graphs and sound clips are found by name, and what is reported
 * when a file or name is wrong. MediaResources sets up the three loaders over one root folder,
 * which is either the game's own content or a TempDir filled with small good and bad files. A
 * LogCapture made before it sees what the lookups log. Material files are read together at the
 * first material lookup, while a graph is looked up by the name of its own file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/animation/AnimationPlayer.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "tests/support/Files.h"

namespace pt {
namespace {

class TempDir {
 public:
  TempDir() {
    // The seed and the test name can be the same in a later run, so the folder is emptied before
    // it is filled.
    path_ = std::filesystem::temp_directory_path() /
            ("pt-resources-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_ / "materials");
    std::filesystem::create_directories(path_ / "animation");
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  // name must lie under one of the folders made by the constructor, because an ofstream does not
  // create missing ones.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(path_ / name) << text;
    return (path_ / name).string();
  }
  std::string Root() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// The runtime's resources with our loaders, reading below root.
struct MediaResources {
  explicit MediaResources(const std::string& root) {
    resources.SetRoot(root);
    InstallRenderResources(resources);
    InstallAnimationResources(resources);
    InstallAudioResources(resources, clips);
  }
  // Null when the graph cannot be had; Resources::Find is the call that also gives the reason.
  const AnimationGraph* Graph(std::string_view name) {
    return resources.Get<AnimationGraph>(kAnimationKind, name);
  }
  // Handed to the audio loader of resources, so it is declared first and outlives it. Nothing is
  // added to it here, which is why no clip name can be found.
  ClipRecipes clips;
  Resources resources;
};

TEST(MediaResources, TheGameContentLoadsWhole) {
  LogCapture log;
  MediaResources media(test::SourceDir() + "/content");

  // The prison overalls: an orange.
  const Material* prison = LoadMaterial(media.resources, "P");
  ASSERT_TRUE(prison);
  EXPECT_EQ(prison->name, "P");
  EXPECT_GT(prison->color.r, 0.9f);
  EXPECT_GT(prison->color.r, prison->color.g);
  EXPECT_GT(prison->color.g, prison->color.b);
  // Counted before the lookup of "p" below, which must miss and could add a line of its own.
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << "a material file is broken";
  EXPECT_FALSE(media.resources.Get<Material>(kMaterialKind, "p"));  // names are exact

  // Going through the folder itself covers a newly added graph without a change here. The stem is
  // the graph's name: officer.json is looked up as "officer".
  for (const auto& file :
       std::filesystem::directory_iterator(test::SourceDir() + "/content/animation")) {
    std::string error;
    EXPECT_TRUE(media.resources.Find(kAnimationKind, file.path().stem().string(), error)) << error;
  }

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
    const AnimationGraph* g = media.Graph(n.graph);
    ASSERT_TRUE(g) << n.graph;
    // A negative index means the graph has no such parameter, so the ASSERT has to come before
    // params is indexed.
    int p = g->FindParam(n.param);
    ASSERT_GE(p, 0) << n.graph << " " << n.param;
    EXPECT_EQ(g->params[p].type, n.type) << n.graph << " " << n.param;
  }
  EXPECT_TRUE(media.Graph("judge"));
}

// Thirty steps of 1/60 s give the label half a second to grow past 1.2 and return to exactly the
// default pose. The second round shows that the trigger was used up by the first and can be set
// again.
TEST(MediaResources, TheLabelPopsAndSettlesBackEveryTime) {
  MediaResources media(test::SourceDir() + "/content");
  AnimationPlayer label(media.Graph("money-label"));
  for (int round = 0; round < 2; ++round) {
    label.SetTrigger("Pop");
    float peak = 0;
    for (int i = 0; i < 30; ++i) {
      label.Advance(1.0f / 60);
      peak = std::max(peak, label.CurrentPose()[BodyPart::Root].scale.x);
    }
    EXPECT_GT(peak, 1.2f);
    EXPECT_EQ(label.StateName(), "Still");
    EXPECT_EQ(label.CurrentPose(), BodyPose{});
  }
}

// The files are taken in name order, so a.json owns "Red" and b.json is the one refused for it.
// b.json loses "Blue" as well, although that entry has nothing wrong with it.
TEST(MediaResources, ABrokenFileAddsNothingAndNamesItsFault) {
  TempDir dir;
  dir.Write("materials/a.json", R"({"Red": {"color": "#FF0000"}})");
  dir.Write("materials/b.json", R"({"Blue": {"color": "#0000FF"}, "Red": {"color": "#EE0000"}})");
  dir.Write("materials/c.json", R"({"Green": {"color": "green"}})");
  dir.Write("materials/d.json", R"({"Gold": {"color": [1, 0.84, 0], "shiny": true}})");
  dir.Write("animation/bad.json", R"({"entry": "A", "states": {"A": {"clip": "Idle"}}, )");
  dir.Write("animation/good.json", R"({"entry": "A", "states": {"A": {"clip": "Idle"}}})");
  LogCapture log;
  MediaResources media(dir.Root());
  std::string error;
  EXPECT_TRUE(media.resources.Find(kMaterialKind, "Red", error));
  // Each broken file is logged once, at the first lookup, naming the file and the pointer.
  const std::string m = dir.Root() + "/materials/";
  // Only a material has been looked up so far, so the broken animation/bad.json is not among the
  // three.
  ASSERT_EQ(log.CountLevel(LogLevel::Error), 3);
  EXPECT_EQ(log.Lines()[0].text,
            m + "b.json: /Red: material \"Red\" is already defined in " + m + "a.json");
  EXPECT_EQ(log.Lines()[1].text,
            m + "c.json: /Green/color: expected a colour \"#rrggbb\", got \"green\"");
  EXPECT_EQ(log.Lines()[2].text, m + "d.json: /Gold/shiny: unknown key");

  // All or nothing per file; a missing name says which file may have held it.
  EXPECT_FALSE(media.resources.Find(kMaterialKind, "Blue", error));
  // The reason in brackets is the logged line of b.json, the file that did define "Blue".
  EXPECT_EQ(error, "no material named \"Blue\" (" + log.Lines()[0].text + ")");
  EXPECT_FALSE(media.resources.Find(kMaterialKind, "Gold", error));
  // Still three: later lookups do not read and report the broken files again.
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 3);

  // A graph loads even though another file in the same folder cannot be parsed.
  EXPECT_TRUE(media.Graph("good"));
  EXPECT_FALSE(media.resources.Find(kAnimationKind, "bad", error));
  EXPECT_NE(error.find("bad.json: not valid JSON"), std::string::npos) << error;
  EXPECT_FALSE(media.resources.Find(kAnimationKind, "none", error));
  EXPECT_EQ(error, "animation graph \"none\": " + dir.Root() +
                       "/animation/none.json: cannot open the file");
  EXPECT_FALSE(media.resources.Find(kClipKind, "Explosion", error));
  EXPECT_EQ(error, "no clip named \"Explosion\"");
}

}  // namespace
}  // namespace pt
