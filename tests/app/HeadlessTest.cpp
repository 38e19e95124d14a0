/*
 * Runs the game without a window and judges it by exit status, printed text and the files it
 * leaves. Some tests run a Game inside the test process, through Headless::Run or by hand, while
 * others start the built program with std::system or fork and exec, because its exit status, error
 * line or process id is what they check. The Headless fixture gives a test its own folder, and
 * stores, input scripts, logs and dumps go there, so several runs within one test can share a
 * store. AutopilotRun builds on that fixture to play for minutes and read numbers back out of the
 * status lines and the log.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "app/TestMenu.h"
#include "app/desktop/RenderList.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavigationService.h"
#include "engine/store/SqliteProgressStore.h"
#include "tests/app/CountingAllocator.h"
#include "tests/support/Files.h"

namespace pt {
namespace {

namespace fs = std::filesystem;

using test::ReadFile;

// Fixture with a scratch folder that is made before the test body and removed after it. Log lines
// to stderr are switched off for that time, so the messages of runs that are meant to fail do not
// fill the test output.
class Headless : public testing::Test {
 protected:
  void SetUp() override {
    Log::SetStderr(false);
    // The process id and the test name together keep test processes that run side by side out of
    // each other's folders.
    dir =
        fs::temp_directory_path() / ("pt-app-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a folder left by a killed run may have this very name. Its
    // old store would change what the game starts with.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    Log::SetStderr(true);
  }
  // Runs the game in this process; the exit status it would give.
  int Run(LaunchOptions o, std::string* error = nullptr) {
    o.headless = true;
    // Without a store of its own, a run gets the one in dir. Runs that follow each other in one
    // test then start from the progress the earlier one saved.
    if (o.store.empty()) o.store = (dir / "store.db").string();
    Game game(o);
    std::string err;
    // A refused start gives 2, the status the program itself exits with on bad input. The caller's
    // error text is written in this case alone and stays as it was after a good start.
    if (!game.Start(err)) {
      if (error) *error = err;
      return 2;
    }
    return game.RunHeadless();
  }
  // A copy of the project's content that a test may break.
  fs::path CopyContent() {
    // The copy goes into dir, so TearDown removes it and the source tree is never written to.
    fs::path to = dir / "content";
    fs::copy(PT_SOURCE_DIR "/content", to, fs::copy_options::recursive);
    return to;
  }
  fs::path dir;
};

TEST_F(Headless, EveryBuildIndexRunsAndDumpsItsObjects) {
  // Opened here just to learn how many scenes there are; every Run below opens the content again
  // for itself.
  Content content;
  std::string error;
  ASSERT_TRUE(content.Open(PT_SOURCE_DIR "/content", error)) << error;
  // Fixed on purpose to the present number: a scene added to the content has to be counted here as
  // well.
  ASSERT_EQ(content.SceneCount(), 8);
  for (int i = 0; i < content.SceneCount(); ++i) {
    SCOPED_TRACE(i);
    LaunchOptions o;
    o.scene = i;
    // At the default step of 60 frames a second this is two seconds of play.
    o.frames = 120;
    // The same file serves every scene. A dump that can't be written makes Run return 1, so after
    // the check below the file holds this scene's dump and not the previous one's.
    o.dumpState = (dir / "d.json").string();
    ASSERT_EQ(Run(o, &error), 0) << error;
    Json dump = Json::parse(ReadFile(dir / "d.json"));
    EXPECT_FALSE(dump["objects"].empty());
    EXPECT_TRUE(dump["scene"].is_string());
  }
}

TEST_F(Headless, BrokenContentAndUnsafeNamesAreRefused) {
  // One copy is enough for all the cases, since each of them overwrites scenes/main.json and
  // nothing else.
  fs::path content = CopyContent();
  // The expected text is looked for as a part of the error, which is why some rows give the file
  // and the JSON path to the fault and others the message alone.
  struct Case {
    const char* sceneText;
    const char* expected;
  } cases[] = {
      {R"({"objects": [{"components": [{"type": "NoSuchThing"}]}]})",
       "scenes/main.json: /objects/0/components/0/type: unknown component"},
      {R"({"objects": [{"template": "../project"}]})",
       "scenes/main.json: /objects/0/template: \"../project\" is not a valid template name"},
      // A negative price would pay the buyer, a negative threshold showcase at once.
      {R"({"objects": [{"components": [{"type": "UpgradeTrigger", "cost": -5}]}]})",
       "scenes/main.json: /objects/0/components/0: cost: an amount of money is never below 0, "
       "got -5"},
      {R"({"objects": [{"children": [{"components": [{"type": "SpeedUpUpgradeTrigger",
          "cost": -2147483648}]}]}]})",
       "scenes/main.json: /objects/0/children/0/components/0: cost: an amount of money is never "
       "below 0, got -2147483648"},
      {R"({"objects": [{"components": [{"type": "ShopButtonsHandler",
          "purchasableID": ["Speed", "Income", "Hireling"], "cost": [10, -1, 30]}]}]})",
       "scenes/main.json: /objects/0/components/0: cost/1: an amount of money is never below 0"},
      {R"({"objects": [{"components": [{"type": "ZoomManager", "timers": [1, 1, 1],
          "requiredMoneyAmounts": [-100], "zoomableAreas": [null], "areasToUnlock": [null]}]}]})",
       "requiredMoneyAmounts: an amount of money is never below 0, got -100"},
      {R"({"objects": [{"components": [{"type": "Money", "amount": [-10, 5]}]}]})",
       "amount/0: an amount of money is never below 0, got -10"},
      // A judge without standing places, a ground without size.
      {R"({"objects": [{"name": "Places", "tag": "Queue1"}]})",
       "scenes/main.json: /objects/0: the judge's queue tagged \"Queue1\" has no standing places"},
      {R"({"objects": [{"name": "Ground", "components": [{"type": "BoxCollider",
          "size": [60, 0, 60]}]}]})",
       "scenes/main.json: /objects/0/components/0: size/y: a collider needs a size above 0"},
      {R"({"objects": [{"components": [{"type": "SphereCollider", "radius": 0}]}]})",
       "radius: a collider needs a size above 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sceneText);
    // The stream is a temporary, closed at the end of the statement, so the whole text is on disk
    // before the game reads it. Opening it also cuts off what the previous case wrote.
    std::ofstream(content / "scenes/main.json") << c.sceneText;
    LaunchOptions o;
    o.content = content.string();
    o.frames = 1;
    std::string error;
    EXPECT_EQ(Run(o, &error), 2);
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

TEST_F(Headless, TheProgramExitsTwoWithOneLineOnBadInput) {
  // The first line is valid and the second is not, so the expected "bad.txt:2" shows that lines
  // are counted from 1.
  std::ofstream(dir / "bad.txt") << "0 stick 1 0\n0.5 jump\n";
  std::ofstream(dir / "huge.txt") << "0 stick 1e300 0\n";
  // A word of 10 << 20 = 10485760 characters. The message quotes its beginning, and the limit of
  // 300 bytes below makes sure that it is cut short.
  std::ofstream(dir / "long.txt") << "0 " << std::string(10 << 20, 'x') << "\n";
  std::ofstream(dir / "lost.txt") << "1 dump " << (dir / "missing" / "d.json").string() << "\n";
  std::ofstream(dir / "open.txt") << "0 place \"Main Street 1 2 3\n";
  // Nothing is wrong with the wording of this script; it takes the loaded scene to find that no
  // object has that name. Hence the longer run of the "played" arguments below.
  std::ofstream(dir / "noplace.txt") << "0 place \"No Such Thing\" 1 2 3\n";
  std::ofstream(dir / "bigframe.txt") << "0 frame 3e5\n";
  // Both argument strings end in the folder's path, so a case completes them with a slash and the
  // script's name.
  std::string script = "--headless --scene 1 --frames 2 --input " + dir.string();
  std::string played = "--headless --scene 1 --frames 60 --store " + (dir / "s.db").string() +
                       " --input " + dir.string();
  struct Case {
    std::string args;
    std::string expected;
  } cases[] = {
      {"--headless --frames x", "--frames takes a whole number"},
      {"--headless --bogus", "unknown option"},
      {"--headless --input " + (dir / "bad.txt").string(), "bad.txt:2: unknown command \"jump\""},
      {"--headless --scene 99", "--scene 99"},
      {"--headless --dt 1e-30", "--dt takes seconds from 0.0001 to 10"},
      {"--headless --dt 1e-300", "--dt takes seconds from 0.0001 to 10"},
      {"--headless --screenshot " + (dir / "s.png").string(), "--screenshot needs the window"},
      {"--headless --record " + (dir / "r.txt").string(), "--record needs the window"},
      {"--headless --dump-state " + (dir / "missing" / "d.json").string(), "no folder"},
      {"--headless --dump-state " + dir.string(), "is a folder"},
      {"--headless --input " + dir.string(), "can't read the input script"},
      {script + "/lost.txt", "d.json: no folder"},
      {script + "/huge.txt", "huge.txt:1: usage: T stick X Y"},
      {script + "/long.txt", "long.txt:1: unknown command \"xxx"},
      {script + "/open.txt", "open.txt:1: a quote is left open"},
      {script + "/bigframe.txt", "bigframe.txt:1: frame takes seconds from 0.0001 to 10"},
      {played + "/noplace.txt", "noplace.txt:1: no object at \"No Such Thing\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // The macros are string literals that join at compile time, so the launcher has to be a
    // literal too, with the space after it. The shell empties err.txt for each case, which keeps
    // an earlier message from satisfying a later check.
    std::string cmd = std::string(PT_PROGRAM_LAUNCHER " " PT_BINARY_DIR "/patrol-town ") + c.args +
                      " 2>" + (dir / "err.txt").string();
    int status = std::system(cmd.c_str());
    // std::system returns a wait status rather than an exit code, so it has to be taken apart with
    // the wait macros.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::string err = ReadFile(dir / "err.txt");
    EXPECT_NE(err.find(c.expected), std::string::npos) << err;
    // Exactly one line break: a second message, or a usage text after the first, would fail here.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_LT(err.size(), 300u);
  }
}

TEST_F(Headless, ARefusedLaunchWritesNothing) {
  // This folder holds nothing but what the program might create. Its error text goes to /dev/null,
  // so an empty folder at the end means that nothing was written.
  fs::create_directories(dir / "data");
  fs::path data = dir / "data";
  std::string cmd = std::string(PT_PROGRAM_LAUNCHER " " PT_BINARY_DIR "/patrol-town ") +
                    "--headless --scene 99 --store " + (data / "progress.db").string() + " --log " +
                    (data / "log.txt").string() + " --report " + (data / "report").string() +
                    " 2>/dev/null";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_TRUE(fs::is_empty(data)) << "no store, analytics, log or report before the refusal";
}

TEST_F(Headless, ASecondGameOnAStoreInUseIsRefusedUntilTheFirstOneDies) {
  fs::path db = dir / "progress.db";
  // Forked and executed directly, without a shell or launcher between, because the id returned
  // here must be the game's own: it is compared with the lock file and later killed.
  pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDERR_FILENO);
    // A million seconds of play keeps the first game running until the test ends it.
    execl(PT_BINARY_DIR "/patrol-town", "patrol-town", "--headless", "--autopilot", "--scene", "1",
          "--seconds", "1000000", "--store", db.c_str(), static_cast<char*>(nullptr));
    // Reached when exec fails. _exit skips the exit handlers and stream buffers copied from the
    // test process, which would otherwise run or be flushed a second time.
    _exit(127);
  }
  // The first one holds the store once its process id is in the lock file.
  std::string holder;
  // Looks up to 500 times at 20 ms, ten seconds in all. The line break is part of the comparison,
  // so a half-written id does not count.
  for (int i = 0; i < 500 && holder != std::to_string(first) + "\n"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    holder = ReadFile(db.string() + ".lock");
  }
  ASSERT_EQ(holder, std::to_string(first) + "\n");
  std::string second = std::string(PT_PROGRAM_LAUNCHER " " PT_BINARY_DIR "/patrol-town ") +
                       "--headless --scene 1 --frames 2 --store " + db.string() + " 2>" +
                       (dir / "err.txt").string();
  int status = std::system(second.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  // Compared as a whole and not searched, so the refusal must be the one thing printed, and it
  // must name the process that holds the store.
  EXPECT_EQ(ReadFile(dir / "err.txt"), "patrol-town: " + db.string() +
                                           ": is in use by another game (process " +
                                           std::to_string(first) + "); close that one first\n");
  // SIGKILL can't be caught, so the first game has no chance to tidy up after itself, as in a
  // crash.
  kill(first, SIGKILL);
  // Waits until the process is really gone. Without this the second launch could still meet the
  // dying holder and be refused.
  waitpid(first, nullptr, 0);
  // The very command that was refused before has to work now. The lock file can outlive its
  // writer, so finding it there must not be enough to refuse a start.
  status = std::system(second.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a killed game leaves no lock behind";
}

TEST_F(Headless, ADumpThatCannotBeWrittenFailsTheRun) {
  LaunchOptions o;
  o.scene = 1;
  o.frames = 2;
  o.dumpState = "/dev/full";  // opens, then every write fails
  // 1 and not 2: the game started and ran, and it was its result that could not be saved.
  EXPECT_EQ(Run(o), 1);
}

// Apart from "plain", the words hold something the script format could trip over: blanks of
// several kinds, a quote, a backslash, or the # that opens a comment line. Quoting and parsing are
// checked against each other, without a game.
TEST(ScriptWords, AQuotedWordReadsBackAsItself) {
  for (std::string word : {"plain", "Main Street", "Bank Heist/Criminal#2", "a\"b", "back\\slash",
                           "tab\tin", "v\vtab", "#hash"}) {
    SCOPED_TRACE(word);
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("0 place " + QuoteScriptWord(word) + " 0 0 0", "t", error)) << error;
    // A word split in two or taken for a comment would show here, before the event's text is read.
    ASSERT_EQ(script.Events().size(), 1u);
    EXPECT_EQ(script.Events()[0].text, word);
  }
}

TEST_F(Headless, APlacePathWithSpacesGoesInQuotes) {
  std::ofstream(dir / "script.txt") << "0 place \"Main Street\" 4 5 6\n";
  LaunchOptions o;
  o.scene = 1;
  o.frames = 2;
  o.input = (dir / "script.txt").string();
  o.dumpState = (dir / "end.json").string();
  ASSERT_EQ(Run(o), 0);
  Json dump = Json::parse(ReadFile(dir / "end.json"));
  // Without this flag the test would pass on a dump that has no such object at all.
  bool found = false;
  for (const Json& obj : dump["objects"]) {
    if (obj["path"] != "Main Street") continue;
    found = true;
    // Whole numbers of this size are exact as floats, so the positions can be compared without a
    // tolerance.
    EXPECT_EQ(obj["position"], Json::parse("[4.0, 5.0, 6.0]"));
  }
  EXPECT_TRUE(found);
}

TEST_F(Headless, TheSameScriptGivesTheSameDump) {
  // The comment and the line of mere blanks, with a tab, a vertical tab and a form feed, must be
  // passed over without becoming commands.
  std::ofstream(dir / "script.txt") << "# walk about\n"
                                       "\t\v \f\n"
                                       "0 stick 1 0\n"
                                       "0.5 place GameManager 1 2 3\n"
                                       "0.75 pause\n"
                                       "0.8 resume\n"
                                       "1.0 dump "
                                    << (dir / "mid.json").string() << "\n";
  std::string dumps[2];
  // Both runs use the default store in dir, so the second one opens what the first one left and
  // still has to end in the same dump. mid.json is written twice, and the copy read below is the
  // second run's.
  for (std::string& d : dumps) {
    LaunchOptions o;
    o.scene = 1;
    o.seconds = 2;
    o.input = (dir / "script.txt").string();
    o.dumpState = (dir / "end.json").string();
    ASSERT_EQ(Run(o), 0);
    d = ReadFile(dir / "end.json");
  }
  EXPECT_EQ(dumps[0], dumps[1]);
  Json mid = Json::parse(ReadFile(dir / "mid.json"));
  // Relies on GameManager being the first object in the dump. It was placed at 0.5 s, so the dump
  // at 1.0 s must show it there.
  EXPECT_EQ(mid["objects"][0]["position"], Json::parse("[1.0, 2.0, 3.0]"));
  // Two seconds are 120 frames, and one is allowed for rounding. The pause from 0.75 to 0.8 s
  // covers about three frames; if paused frames were not counted, the number would be near 117 and
  // fail.
  EXPECT_GE(Json::parse(dumps[0])["frame"].get<int>(), 119);
}

TEST_F(Headless, AQuitLineEndsTheRunEarly) {
  std::ofstream(dir / "quit.txt") << "0.5 quit\n";
  LaunchOptions o;
  o.scene = 1;
  o.frames = 1000;
  o.input = (dir / "quit.txt").string();
  o.dumpState = (dir / "end.json").string();
  ASSERT_EQ(Run(o), 0);
  // Half a second at 60 frames a second is frame 30, far from the 1000 asked for.
  EXPECT_EQ(Json::parse(ReadFile(dir / "end.json"))["frame"], 30);
}

}  // namespace
}  // namespace pt

namespace pt {
namespace {

// No scene is given here, so the loader decides. An empty sample must lead to the first map with a
// log line about the control group, and "LongTutorial" to scene 2 without that line.
TEST_F(Headless, TheLoaderPicksTheSceneOfTheSample) {
  struct Case {
    std::string sample;
    int scene;
    bool controlLine;
  } cases[] = {{"LongTutorial", 2, false}, {"", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    LaunchOptions o;
    o.sample = c.sample;
    o.frames = 10;
    // Each sample logs to a file of its own, so the control line of one case can't be found in the
    // other's log.
    o.log = (dir / ("log" + c.sample + ".txt")).string();
    o.dumpState = (dir / "d.json").string();
    ASSERT_EQ(Run(o), 0);
    EXPECT_EQ(Json::parse(ReadFile(dir / "d.json"))["buildIndex"], c.scene);
    EXPECT_EQ(ReadFile(o.log).find("control group") != std::string::npos, c.controlLine);
  }
}

TEST_F(Headless, ATouchDragWalksTheOfficerLikeTheStick) {
  Vec3 ends[2];
  // The press at 0.1 s only sets the stick down. The push begins with the move at 0.2 s and ends
  // at 2.0 s in both scripts, and a drag of 30 px has to act like a stick at 0.6.
  const char* scripts[] = {"0.1 touch down 270 300\n0.2 touch move 270 330\n2.0 touch up 270 330\n",
                           "0.2 stick 0 0.6\n2.0 stick 0 0\n"};
  for (int i = 0; i < 2; ++i) {
    std::ofstream(dir / "in.txt") << scripts[i];
    LaunchOptions o;
    o.scene = 1;
    // The extra second after letting go gives the officer time to come to rest before the dump.
    o.seconds = 3;
    o.input = (dir / "in.txt").string();
    o.dumpState = (dir / "d.json").string();
    ASSERT_EQ(Run(o), 0);
    Json dump = Json::parse(ReadFile(dir / "d.json"));
    for (const Json& obj : dump["objects"])
      if (obj["path"] == "Officer") {
        const Json& p = obj["position"];
        ends[i] = {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
      }
  }
  // Needed beside the comparison below, which would also hold if neither input moved him.
  EXPECT_GT(ends[0].z, -27);  // walked up the screen from the station at z -30
  EXPECT_NEAR(Distance(ends[0], ends[1]), 0, 0.1f);
}

TEST_F(Headless, PauseAndResumeReportPlayInTheAnalyticsFile) {
  std::ofstream(dir / "in.txt") << "0.5 pause\n1.0 resume\n";
  LaunchOptions o;
  o.scene = 1;
  o.seconds = 2;
  o.input = (dir / "in.txt").string();
  o.analytics = (dir / "analytics.jsonl").string();
  ASSERT_EQ(Run(o), 0);
  std::vector<std::string> events;
  std::ifstream in(o.analytics);
  for (std::string line; std::getline(in, line);) events.push_back(Json::parse(line)["event"]);
  // The pause closes the first stretch of play and the resume opens the second, which the end of
  // the run closes. That last event is why the file is read after Run has returned.
  EXPECT_EQ(events, (std::vector<std::string>{"OnGameStarted", "OnGameFinished", "OnGameStarted",
                                              "OnGameFinished"}));
}

}  // namespace
}  // namespace pt

namespace pt {
namespace {

// The whole loop on the first map, played by the autopilot through the movement input.
TEST_F(Headless, TheAutopilotArrestsDeliversAndCollects) {
  // Builds the game itself instead of calling Run, because the autopilot's counts and the store
  // are asked for after the run, while the game still exists.
  LaunchOptions o;
  o.scene = 1;
  o.autopilot = true;
  o.seconds = 300;
  o.log = (dir / "log.txt").string();
  o.dumpState = (dir / "d.json").string();
  o.store = (dir / "s.db").string();
  Game game(o);
  std::string error;
  ASSERT_TRUE(game.Start(error)) << error;
  // Created after Start, so the counts below cover the run and not the loading.
  LogCapture log;
  ASSERT_EQ(game.RunHeadless(), 0);
  EXPECT_GT(game.GetAutopilot()->Arrests(), 3);
  EXPECT_GT(game.GetAutopilot()->Verdicts(), 3);
  // Never held still against something for long while the stick is pushed.
  EXPECT_LT(game.GetAutopilot()->LongestStall(), 3.0f);
  EXPECT_GT(game.Store().GetInt("Money", 0), 0);
  EXPECT_GT(log.Count("platform: medium-impact preset"), 3);  // coins picked up
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

// The autopilot on a map, as the program runs it: its log file and its status lines.
class AutopilotRun : public Headless {
 protected:
  // Runs the program for seconds of play on the store at dir/s.db; the status lines it printed.
  std::string Play(int seconds, const std::string& more = "", int scene = 1) {
    std::string cmd = std::string(PT_PROGRAM_LAUNCHER " " PT_BINARY_DIR) +
                      "/patrol-town --headless --content " PT_SOURCE_DIR "/content --scene " +
                      std::to_string(scene) + " --autopilot --seconds " + std::to_string(seconds) +
                      " --store " + Store().string() + " --log " + (dir / "log.txt").string() +
                      " " + more + " 2>" + (dir / "err.txt").string();
    // A failed run is noted but does not stop the function, so the caller still gets the text that
    // was printed.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return ReadFile(dir / "err.txt");
  }
  fs::path Store() { return dir / "s.db"; }
  // The number after word in the last status line.
  static int Last(const std::string& status, const char* word) {
    // A status line opens with its time, as in "t  900.0 s", so the last "t " marks where the last
    // line begins. With no status line at all, substr throws.
    std::string last = status.substr(status.rfind("t "));
    size_t at = last.find(word);
    // -1 tells a missing word from a true count of 0, and it fails the "at least" checks of the
    // callers. atoi skips the blanks between the word and its number.
    return at == std::string::npos ? -1 : std::atoi(last.c_str() + at + std::strlen(word));
  }
  // Game seconds and key of each purchase line of the log.
  std::vector<std::pair<float, std::string>> Purchases() {
    std::vector<std::pair<float, std::string>> out;
    std::istringstream log(ReadFile(dir / "log.txt"));
    for (std::string line; std::getline(log, line);) {
      float t = 0;
      char key[32] = {};
      int price = 0;
      // From "t 12.5 s  bought Land1 for 50" this takes 12.5, Land1 and 50. The price is read just
      // to be sure the line is a whole purchase line; others match fewer than three values and are
      // passed over. %31s leaves the last byte of key for the terminator.
      if (std::sscanf(line.c_str(), "t %f s  bought %31s for %d", &t, key, &price) == 3)
        out.push_back({t, key});
    }
    return out;
  }
};

TEST_F(AutopilotRun, WithTheMoneyItBuysAllFiveAreasAndNeverGoesBelowZero) {
  // Then the portal, and the second map's areas beyond it.
  SqliteProgressStore(Store().string()).SetInt("Money", 100000);
  std::string status = Play(600);
  SqliteProgressStore store(Store().string());
  // The five areas and the portal, each once (the upgrades bought between them have purchase
  // lines of their own), and then the way through the portal.
  const std::set<std::string> areas = {"Land1", "Judge1", "Land2", "Judge3", "Land3", "SecondMap"};
  for (const std::string& key : areas) EXPECT_EQ(store.GetInt(key, 0), 1) << key;
  int areaLines = 0;
  // count is 1 for a key in the set and 0 for an upgrade, so upgrades add nothing to the sum.
  for (const auto& [t, key] : Purchases()) areaLines += int(areas.count(key));
  // Together with the stored values this rules out double purchases: six keys give six lines, and
  // one bought again would make seven.
  EXPECT_EQ(areaLines, int(areas.size()));
  EXPECT_EQ(store.GetInt("Map", 0), 2) << "the officer went through the portal";
  std::string log = ReadFile(dir / "log.txt");
  EXPECT_EQ(log.find("error: "), std::string::npos) << log;
  std::istringstream lines(status);
  int seen = 0;
  for (std::string line; std::getline(lines, line);) {
    size_t at = line.find("balance ");
    if (at == std::string::npos) continue;
    ++seen;
    // 8 is the length of "balance " with its blank, so atoi starts at the number and sees its
    // minus sign.
    EXPECT_GE(std::atoi(line.c_str() + at + 8), 0) << line;
  }
  // 600 seconds give 60 lines, one of which may be missing.
  EXPECT_GE(seen, 59) << "a status line every ten seconds";
}

TEST_F(AutopilotRun, OnTheSecondMapWithTheMoneyItBuysEveryLandAndArrestsTwenty) {
  SqliteProgressStore(Store().string()).SetInt("Money", 100000);
  // The last argument is the scene: 4 is the second map.
  std::string status = Play(900, "", 4);
  SqliteProgressStore store(Store().string());
  for (const char* key : {"Map2Land1", "Map2Land2", "Map2Land3", "Map2Land4", "Map2Land5",
                          "Map2Judge1", "Map2Judge3"})
    EXPECT_EQ(store.GetInt(key, 0), 1) << key;
  // The first map's areas are its own.
  for (const char* key : {"Land1", "Land2", "Land3"}) EXPECT_FALSE(store.HasKey(key)) << key;
  EXPECT_GE(Last(status, "arrests"), 20) << status;
  EXPECT_EQ(ReadFile(dir / "log.txt").find("error: "), std::string::npos);
}

TEST_F(AutopilotRun, FromAnEmptyStoreTheFirstPurchaseComesWithinTwoMinutes) {
  // Plays a minute past the limit, so a purchase that comes late is reported with its time and not
  // as a missing one.
  Play(180);
  std::vector<std::pair<float, std::string>> bought = Purchases();
  ASSERT_FALSE(bought.empty());
  EXPECT_LT(bought.front().first, 120);
}

}  // namespace
}  // namespace pt

namespace pt {
namespace {

// A quarter hour on the first map once the bank is open (the calls come with it): the crime
// scenes refill, the bonus criminal is caught where he passes, emergency calls are taken and
// cleared, and the town does not grow while it refills.
TEST_F(AutopilotRun, AQuarterHourKeepsTheTownBusyWithoutGrowing) {
  {
    // The inner block ends the store's life, so the file is closed before Play starts the program
    // on it.
    SqliteProgressStore store(Store().string());
    for (const char* key : {"Land1", "Land2"}) store.SetInt(key, 1);
    store.SetInt("ZoomState", 2);  // their spots already shown, without a flight
  }
  // A dump taken in mid-run is the measure for growth, so whatever the town adds in its first five
  // minutes does not count.
  std::ofstream(dir / "in.txt") << "300 dump " << (dir / "at300.json").string() << "\n";
  std::string status = Play(900, "--input " + (dir / "in.txt").string() + " --dump-state " +
                                     (dir / "at900.json").string());
  // Looks for the line of the final second itself, with the blanks that pad its number. A run that
  // stopped early has no such line, and substr throws.
  std::string last = status.substr(status.rfind("t  900.0 s"));
  int arrests = 0, bonus = 0, calls = 0, cleared = 0;
  ASSERT_EQ(std::sscanf(last.c_str() + last.find("arrests"), "arrests %d", &arrests), 1) << last;
  ASSERT_EQ(std::sscanf(last.c_str() + last.find("bonus"), "bonus %d", &bonus), 1) << last;
  // A blank in the pattern matches any number of blanks, so the spacing between the two counts
  // does not matter.
  ASSERT_EQ(
      std::sscanf(last.c_str() + last.find("calls"), "calls %d  cleared %d", &calls, &cleared), 2)
      << last;
  EXPECT_GE(arrests, 25) << last;
  EXPECT_GE(bonus, 1) << last;
  EXPECT_GE(calls, 3) << last;
  EXPECT_GE(cleared, 2) << last;
  size_t at300 = Json::parse(ReadFile(dir / "at300.json"))["objects"].size();
  size_t at900 = Json::parse(ReadFile(dir / "at900.json"))["objects"].size();
  // A tenth more is allowed, as people come and go: 200 objects at 300 s may be 220 at the end,
  // but not 221.
  EXPECT_LE(double(at900), 1.1 * double(at300)) << at300 << " then " << at900;
  EXPECT_EQ(ReadFile(dir / "log.txt").find("error: "), std::string::npos);
}

}  // namespace
}  // namespace pt

namespace pt {
namespace {

// The first map in this process, headless, with its store in dir.
LaunchOptions FirstMap(const fs::path& dir) {
  LaunchOptions o;
  o.scene = 1;
  // Set by hand because the tests that use these options build their Game without Run, which would
  // have set it.
  o.headless = true;
  o.store = (dir / "store.db").string();
  return o;
}

// Counts the heap allocations of frames (and of gathering each for the screen) that neither
// spawn nor destroy; fails the test when any allocates.
void ExpectSteadyFramesAllocateNothing(Game& game, RenderList& list, int frames) {
  int steady = 0, allocating = 0, gatherAllocating = 0;
  for (int f = 0; f < frames; ++f) {
    // The object count before and after decides whether the frame was steady, so it has to be read
    // before the frame runs.
    const size_t objects = game.GetRuntime().ActiveScene()->ObjectCount();
    // Three readings of one counter split the cost between the frame and the gathering. Anything
    // added between them that allocates would be charged to the game.
    const long long before = test::HeapAllocations();
    game.Frame(1.0f / 60.0f);
    const long long afterFrame = test::HeapAllocations();
    GatherScene(*game.GetRuntime().ActiveScene(), 540, 960, nullptr, list);
    const long long afterGather = test::HeapAllocations();
    // A frame that spawned or destroyed something may allocate for it.
    if (game.GetRuntime().ActiveScene()->ObjectCount() != objects) continue;
    ++steady;
    if (afterFrame != before) ++allocating;
    if (afterGather != afterFrame) ++gatherAllocating;
  }
  // No allocations in a handful of steady frames would prove little. Of the 1200 frames asked for
  // below, more than 600 must be steady.
  EXPECT_GT(steady, frames / 2);
  EXPECT_EQ(allocating, 0) << "of " << steady << " steady frames";
  EXPECT_EQ(gatherAllocating, 0) << "of " << steady << " steady frames";
}

TEST_F(Headless, TheFirstMapsFramesThatSpawnAndDestroyNothingAllocateNothing) {
  // Criminals wait, innocents walk their routes, the officer stands: a frame's own work only,
  // after half a minute in which every buffer has grown.
  Game game(FirstMap(dir));
  std::string error;
  ASSERT_TRUE(game.Start(error)) << error;
  RenderList list;
  for (int f = 0; f < 30 * 60; ++f) {
    game.Frame(1.0f / 60.0f);
    // The list is filled during the warm-up too, and the same one is passed on below. A fresh list
    // would have to grow its buffers while allocations are being counted.
    GatherScene(*game.GetRuntime().ActiveScene(), 540, 960, nullptr, list);
  }
  ExpectSteadyFramesAllocateNothing(game, list, 20 * 60);
}

// The test menu takes its entry to the loader's TestScenes: from the loader itself, ahead of
// its own decision, and from a gameplay scene by way of the loader.
TEST_F(Headless, TheTestMenuReachesEverySceneByTheLoader) {
  // The row {1, 3, 4, 90} starts in scene 1, chooses entry 3 and must end in scene 4 with an
  // interval of 90. With entry -1 the game stays where it was.
  struct Case {
    int from, entry, scene;
    float interval;  // the publisher's interstitial interval afterwards
  } cases[] = {{0, 4, 5, 90}, {0, 3, 4, 90}, {1, 3, 4, 90}, {4, 0, 1, 90},
               {1, 6, 1, 25}, {1, 7, 7, 90}, {1, 8, 1, 90}, {1, -1, 1, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.entry));
    // The cases share one store, so the interval of 25 from entry 6 must not be kept there: the
    // next row expects 90 again.
    LaunchOptions o = FirstMap(dir);
    o.scene = c.from;
    Game game(o);
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    TestMenu menu(game.GetRuntime());
    // Just one frame, so a start from scene 0 is still in the loader when the choice is made. Left
    // alone, the loader moves on by itself within ten frames.
    game.Frame(1.0f / 60);
    menu.Choose(c.entry);
    // Enough frames for two scene changes, since a choice made in a gameplay scene passes through
    // the loader.
    for (int f = 0; f < 10; ++f) game.Frame(1.0f / 60);
    EXPECT_EQ(game.GetRuntime().ActiveScene()->BuildIndex(), c.scene);
    EXPECT_EQ(game.Publisher().InterstitialInterval(), c.interval);
  }
}

// The map at scene loads its mesh from content/navmesh rather than building it.
void ExpectShippedNavmesh(const fs::path& dir, int scene, const char* map) {
  LaunchOptions o = FirstMap(dir);
  o.scene = scene;
  Game game(o);
  std::string error;
  ASSERT_TRUE(game.Start(error)) << error;
  const NavBuildInfo& info =
      game.GetRuntime().ActiveScene()->Service<NavigationService>().BuildInfo();
  // Checked first, because the origin of a mesh says nothing if there is no usable mesh.
  ASSERT_TRUE(info.ok);
  EXPECT_TRUE(info.fromShipped) << "content/navmesh holds no mesh of the " << map
                                << " map's geometry: build the navmesh target "
                                   "(scripts/bake_navmesh.sh)";
}

TEST_F(Headless, TheFirstMapsNavmeshShipsWithTheContent) {
  ExpectShippedNavmesh(dir, 1, "first");
}

TEST_F(Headless, TheSecondMapsNavmeshShipsWithTheContent) {
  // Scene 4 is the second map, the same index its autopilot test plays.
  ExpectShippedNavmesh(dir, 4, "second");
}

}  // namespace
}  // namespace pt
