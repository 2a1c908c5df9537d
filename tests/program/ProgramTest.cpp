// The program end to end: options, exit statuses, bad content, and a real rendered frame.
#include "program/Options.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Most tests here start the built binary through a shell and judge it by its exit status, its
// printed text and the files it leaves; the option table calls the parser directly, and the play
// script is only read as text. RunProgram carries each run, and FreshDir gives a test an empty
// folder, so settings, locks and caches pass from one run to the next only where a test hands the
// same folder on. Tests that draw a frame skip themselves when the output says there is no OpenGL
// 3.3 context, and otherwise compare or count pixels of the saved screenshot.
struct RunResult {
    int status = -1;
    std::string output; // stdout and stderr
};

// `prefix` goes before the binary (an `env ...` that changes its environment).
RunResult RunProgram(const std::string& args, const std::string& prefix = "") {
    // The name holds only the process id, so every run of this process writes to the same file.
    // The shell's redirection empties it first, and its text is read back before RunProgram
    // returns.
    fs::path out = fs::path(::testing::TempDir()) / ("scrapwood_run_" + std::to_string(::getpid()) + ".txt");
    // The GL driver leaks a few bytes at exit from a library it has already unloaded, which a
    // sanitizer build can't suppress by name: leak checks stay with the unit tests.
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + prefix + std::string(SCRAPWOOD_BINARY) + " " + args + " >" +
                      out.string() + " 2>&1";
    // The shell splits the line into words, so `args` can hold several options, and a non-empty
    // `prefix` must end in a space or it would run into the binary's path. The call blocks until
    // the program is done, which is why the output file is complete when it is read.
    int raw = std::system(cmd.c_str());
    RunResult r;
    // std::system gives a wait status, not the exit code: on Linux an exit with 2 comes back as
    // 512, and WEXITSTATUS turns it into 2. A shell that did not end by exiting gives -1, which
    // matches none of the statuses the tests expect.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    r.output = ss.str();
    return r;
}

// The process id keeps test processes that run side by side apart, and the removal clears what an
// earlier process with the same id left. A second call with the same name empties the folder
// again, so call it only where a clean start is wanted.
fs::path FreshDir(const std::string& name) {
    fs::path d = fs::path(::testing::TempDir()) / (name + "_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// The variable must be set before the test runs, since a std::string can't be built from a null
// pointer.
std::string ContentDir() { return std::getenv("SCRAPWOOD_CONTENT_DIR"); }

// Values are given both as a separate word and after `=`. The offset rows pin a range from both
// sides: a day back (-86400) is accepted and 1e12 is refused in either direction, while nan and
// inf get the same range message. `errorPart` is compared only for refused rows.
TEST(Options, ParsesValuesAndRejectsBadOnes) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string errorPart;
    } cases[] = {
        {{"--headless", "--frames", "120", "--fixed-dt", "0.016667"}, true, ""},
        {{"--window", "720x1280", "--clock-offset=-3600"}, true, ""},
        {{"--nope"}, false, "unknown option --nope"},
        {{"--frames"}, false, "--frames needs a value"},
        {{"--frames", "ten"}, false, "--frames expects"},
        {{"--window", "720"}, false, "--window expects"},
        {{"--fixed-dt", "0"}, false, "--fixed-dt expects"},
        {{"--clock-offset", "nan"}, false, "--clock-offset expects seconds between"},
        {{"--clock-offset", "inf"}, false, "--clock-offset expects seconds between"},
        {{"--clock-offset", "1e12"}, false, "--clock-offset expects seconds between"},
        {{"--clock-offset=-1e12"}, false, "--clock-offset expects seconds between"},
        {{"--clock-offset", "-86400"}, true, ""},
    };
    for (auto& c : cases) {
        std::vector<char*> argv{const_cast<char*>("scrapwood")};
        // The loop takes the strings by non-const reference so that data() gives the char* an argv
        // needs. The pointers lead into the case's own strings, which outlive the parse.
        for (auto& a : c.args)
            argv.push_back(a.data());
        std::string error;
        auto o = Program::ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
        EXPECT_EQ(o.has_value(), c.ok) << c.args[0];
        if (!c.ok) {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        }
    }
    std::string error;
    char* argv[] = {const_cast<char*>("scrapwood"), const_cast<char*>("--window"), const_cast<char*>("720x1280"),
                    const_cast<char*>("--clock-offset=-3600")};
    auto o = Program::ParseOptions(4, argv, error);
    // An assertion rather than an expectation, because the lines below dereference the optional.
    ASSERT_TRUE(o);
    EXPECT_EQ(o->windowWidth, 720);
    EXPECT_EQ(o->windowHeight, 1280);
    EXPECT_DOUBLE_EQ(o->clockOffset, -3600);
}

// scripts/play configures a build folder and starts the game from it: the path it starts must be
// where the build puts the game.
TEST(Program, ThePlayScriptStartsTheGameWhereTheBuildPutsIt) {
    const char* source = std::getenv("SCRAPWOOD_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "run through ctest (SCRAPWOOD_SOURCE_DIR)";
    std::ifstream in(fs::path(source) / "scripts" / "play");
    std::stringstream script;
    script << in.rdbuf();
    std::smatch configured, started;
    // The matches keep iterators into the searched string, so it needs a name and must live as
    // long as they are read.
    std::string text = script.str();
    // The first pattern captures the folder after `-B`, the second the path after `exec ./`. A
    // script with `-B build` and `exec ./build/bin/game` would give `build` and `build/bin/game`.
    ASSERT_TRUE(std::regex_search(text, configured, std::regex(R"(cmake -S \. -B (\S+))"))) << text;
    ASSERT_TRUE(std::regex_search(text, started, std::regex(R"(exec \./(\S+))"))) << text;
    fs::path game = fs::path(started[1].str());
    // begin() is only the first component of the path, so this holds for a build folder that is a
    // single name without a slash.
    ASSERT_EQ(game.begin()->string(), configured[1].str()) << "the game is started from the folder it was built in";
    // The script's build folder is taken off the started path and the real one put in its place:
    // `build/bin/game` becomes `bin/game` under SCRAPWOOD_BUILD_DIR, which must then be the binary
    // this test build was given.
    EXPECT_EQ(fs::path(SCRAPWOOD_BINARY), fs::path(SCRAPWOOD_BUILD_DIR) / fs::relative(game, configured[1].str()));
}

TEST(Program, HeadlessRunExitsCleanlyAndBadInputExitsTwo) {
    fs::path data = FreshDir("program_headless");
    // 120 frames of 0.016667 s are about two seconds of game time, whatever the machine's speed.
    RunResult ok = RunProgram("--headless --frames 120 --fixed-dt 0.016667 --data-dir " + data.string());
    EXPECT_EQ(ok.status, 0) << ok.output;
    EXPECT_TRUE(fs::exists(data / "logs" / "player.log"));

    RunResult bad = RunProgram("--nope");
    EXPECT_EQ(bad.status, 2);
    // The whole output is compared, so a refused option may print this one line and nothing else
    // on either stream.
    EXPECT_EQ(bad.output, "scrapwood: unknown option --nope (see --help)\n");
}

TEST(Program, ALogFileThatCantBeOpenedIsSaidOnTheTerminal) {
    fs::path data = FreshDir("program_no_log");
    // A plain file under the folder's name makes the log impossible to open even for root, which
    // removing write permission would not.
    std::ofstream(data / "logs") << "a file where the log folder goes";
    RunResult r = RunProgram("--headless --frames 5 --fixed-dt 0.02 --data-dir " + data.string());
    // A missing log is reported but does not fail the run. The message is matched only up to the
    // colon, leaving the reason after it open.
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("scrapwood: can't open the log file " + (data / "logs" / "player.log").string() + ": "),
              std::string::npos)
        << r.output;
}

TEST(Program, ASecondGameOnTheSameDataFolderSaysSoAndExitsTwo) {
    fs::path data = FreshDir("program_locked");
    // The way a running game holds it.
    int fd = ::open(data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // flock belongs to the open file description, so this lock also conflicts with one taken by
    // another process. The descriptor has to stay open during the run, and O_CLOEXEC keeps the
    // started program from inheriting it.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    RunResult r = RunProgram("--headless --frames 5 --fixed-dt 0.02 --data-dir " + data.string());
    ::close(fd);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_EQ(r.output, "scrapwood: the data folder " + data.string() + " is in use by another running game\n");
    EXPECT_FALSE(fs::exists(data / "Saves")) << "nothing of the other game's folder touched";
}

TEST(Program, TheChosenQualityIsKeptForLaterStartsAndAnUnknownOneIsRefused) {
    fs::path data = FreshDir("program_quality");
    // All the runs share one data folder, since that is where the choice has to survive between
    // them.
    const std::string run = "--headless --frames 3 --fixed-dt 0.02 --stats --data-dir " + data.string();
    struct Case {
        std::string extra;
        const char* shown;
    } cases[] = {{"", "quality Normal"}, {" --quality low", "quality Low"}, {"", "quality Low"},
                 {" --quality Normal", "quality Normal"}, {"", "quality Normal"}};
    // The order of the rows matters: a row without --quality must show what the row before it
    // chose, and the first shows the default of an empty folder. `low` is accepted in lower case
    // and shown as `Low`.
    for (const Case& c : cases) {
        RunResult r = RunProgram(run + c.extra);
        EXPECT_EQ(r.status, 0) << c.extra << "\n" << r.output;
        EXPECT_NE(r.output.find(c.shown), std::string::npos) << c.extra << "\n" << r.output;
    }
    RunResult bad = RunProgram(run + " --quality Ultra");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("unknown quality level Ultra (known: Normal, Low)"), std::string::npos) << bad.output;
}

// The whole content is checked by --validate-content (and the content tests), not on every
// start; a start that loads a broken file still stops, naming it.
TEST(Program, ContentSyntaxErrorNamesFileLineAndColumn) {
    // The test breaks files, so it works on a copy and leaves the real content alone.
    fs::path content = FreshDir("program_bad_content");
    fs::copy(ContentDir(), content, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The stray comma is on the third line: two spaces, nine characters of `"objects"`, a colon, a
    // space and the bracket fill columns 1 to 14, so the error is at 3:15.
    std::ofstream(content / "scenes" / "Broken.scene.json") << "{\n  \"name\": \"Broken\",\n  \"objects\": [,]\n}\n";
    // The string ends with the option's name so that each case can append its own folder.
    const std::string common = "--headless --frames 5 --fixed-dt 0.02 --content " + content.string() + " --data-dir ";
    struct Case {
        std::string arguments;
        int status;
        const char* named; // nullptr: no error expected
    } cases[] = {
        {"--validate-content --content " + content.string(), 2, "Broken.scene.json:3:15"},
        {common + FreshDir("program_bad_data").string(), 0, nullptr}, // the broken scene is not loaded
        {common + FreshDir("program_bad_data").string() + " --scene Broken", 2, "Broken.scene.json:3:15"},
    };
    // The FreshDir calls in the table have all run by now, so the last case starts with the data
    // folder the second one left behind.
    for (const Case& c : cases) {
        RunResult r = RunProgram(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.output;
        if (c.named) EXPECT_NE(r.output.find(c.named), std::string::npos) << r.output;
    }
    // A broken data asset the start loads stops it too.
    std::ofstream(content / "QualitySettings.asset.json", std::ios::trunc) << "{ \"type\": \"QualitySettings\", \"fields\": [ }";
    RunResult r = RunProgram(common + FreshDir("program_bad_data").string());
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("QualitySettings.asset.json:1:"), std::string::npos) << r.output;
}

// Asking for three channels makes the layout RGB whatever the file holds. An unreadable picture
// gives an empty vector, which callers must rule out before comparing two results. The width and
// height are not returned.
std::vector<unsigned char> Pixels(const fs::path& png) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.string().c_str(), &w, &h, &n, 3);
    if (!px) return {};
    // The cast comes first so that the product is worked out in size_t and not in int.
    std::vector<unsigned char> out(px, px + static_cast<size_t>(w) * h * 3);
    stbi_image_free(px);
    return out;
}

// The error code replaces exceptions: a folder that does not exist gives an empty list, so callers
// can ask about a cache that may never have been made. An error on the way ends the walk with the
// files found so far.
std::vector<fs::path> FilesUnder(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file()) files.push_back(it->path());
    return files;
}

// The driver's compiled shaders are kept where the driver keeps them for the user when it can
// write there, else in the data folder's cache; damaged entries are compiled again and the frame
// is the same. A cache the environment names wins.
TEST(Program, TheDriversShaderCacheFallsBackToTheDataFolderAndADamagedOneOnlyRecompiles) {
    fs::path dir = FreshDir("program_shader_cache");
    fs::path data = dir / "data";
    std::ofstream(dir / "no-cache") << "a file where the user's cache folder goes: the driver can't keep one there";
    const std::string env = "env -u MESA_SHADER_CACHE_DIR -u MESA_SHADER_CACHE_DISABLE -u MESA_GLSL_CACHE_DIR "
                            "-u MESA_GLSL_CACHE_DISABLE XDG_CACHE_HOME=" +
                            (dir / "no-cache" / "cache").string() + " ";
    // Each call uses the same data folder, so a later run meets the cache of the earlier ones.
    // `extra` lands after env's `-u` options, so a variable it sets counts even though the same
    // name was removed before.
    auto run = [&](const std::string& extra, const fs::path& shot) {
        return RunProgram("--stats --frames 4 --fixed-dt 0.016667 --screenshot " + shot.string() + " --data-dir " +
                              data.string(),
                          env + extra + " ");
    };
    RunResult first = run("", dir / "first.png");
    if (first.status != 0 && first.output.find("OpenGL 3.3") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 3.3 context on this machine: " << first.output;
    ASSERT_EQ(first.status, 0) << first.output;
    std::vector<fs::path> entries = FilesUnder(data / "cache" / "shaders");
    // An empty cache is a reason to skip only for other drivers; when the output names llvmpipe,
    // the assertion below fails instead.
    if (entries.empty() && first.output.find("llvmpipe") == std::string::npos)
        GTEST_SKIP() << "this GL driver keeps no disk cache of its shaders";
    ASSERT_FALSE(entries.empty()) << "the driver's cache went elsewhere";

    // A torn write and a scribbled entry: the driver checks its entries and compiles these again.
    int n = 0;
    for (const fs::path& entry : entries) {
        if (entry.filename() == "index") continue;
        std::error_code ec;
        // `n` counts the entries without the index, so the two kinds of damage alternate: the
        // first entry is cut to half its size, the second gets its first 64 bytes overwritten.
        // Opening for both reading and writing keeps the rest of the file, where a plain ofstream
        // would empty it.
        if (n++ % 2 == 0)
            fs::resize_file(entry, fs::file_size(entry, ec) / 2, ec);
        else
            std::ofstream(entry, std::ios::binary | std::ios::in | std::ios::out) << std::string(64, '\x5a');
    }
    RunResult damaged = run("", dir / "damaged.png");
    ASSERT_EQ(damaged.status, 0) << damaged.output;
    std::vector<unsigned char> a = Pixels(dir / "first.png"), b = Pixels(dir / "damaged.png");
    // Two unreadable pictures would both be empty and compare equal, so at least one must hold
    // pixels.
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "the frame drawn from a damaged cache differs";

    fs::path own = dir / "own-cache";
    RunResult named = run("MESA_SHADER_CACHE_DIR=" + own.string(), dir / "named.png");
    ASSERT_EQ(named.status, 0) << named.output;
    EXPECT_FALSE(FilesUnder(own).empty()) << "the environment's cache folder is used";

    // A user's cache folder the driver can write: its cache stays there, shared by every data folder.
    fs::path userCache = dir / "user-cache";
    // A new data folder is needed because the first one already holds shader entries, which would
    // spoil the last check.
    fs::path freshData = dir / "data2";
    // `run` can't be used here: it fixes both the unusable cache folder and the old data folder.
    RunResult shared = RunProgram(
        "--frames 4 --fixed-dt 0.016667 --screenshot " + (dir / "shared.png").string() + " --data-dir " +
            freshData.string(),
        "env -u MESA_SHADER_CACHE_DIR -u MESA_SHADER_CACHE_DISABLE XDG_CACHE_HOME=" + userCache.string() + " ");
    ASSERT_EQ(shared.status, 0) << shared.output;
    EXPECT_FALSE(FilesUnder(userCache).empty()) << "the driver's own cache folder is used";
    EXPECT_TRUE(FilesUnder(freshData / "cache" / "shaders").empty());
}

TEST(Program, DemoSceneScreenshotShowsModelsTextAndButton) {
    fs::path shot = fs::path(::testing::TempDir()) / "demo.png";
    // The picture's path is the same each time, so an old one has to go before it can pass for
    // this run's result.
    fs::remove(shot);
    RunResult r =
        RunProgram("--scene Demo --screenshot " + shot.string() + " --data-dir " + FreshDir("program_demo").string());
    if (r.status != 0 && r.output.find("OpenGL 3.3") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 3.3 context on this machine: " << r.output;
    ASSERT_EQ(r.status, 0) << r.output;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    // The rectangles below are fixed pixel positions for a 540 by 960 picture and `at` checks no
    // bounds, so another size must stop the test here.
    ASSERT_EQ(w, 540);
    ASSERT_EQ(h, 960);
    auto at = [&](int x, int y) { // y from the top, as in the file
        // Rows are stored one after another, three bytes a pixel: x 60, y 40 starts at (40 * 540 +
        // 60) * 3 = 64980.
        const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 3;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // The right and bottom edges are left out, so the title's area is 420 by 80 pixels. A matching
    // pixel adds 1 because the predicate's bool converts to int.
    auto count = [&](int x0, int y0, int x1, int y1, auto pred) {
        int hits = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                hits += pred(at(x, y));
        return hits;
    };
    // The title's white letters across the top.
    int white = count(60, 40, 480, 120, [](auto c) { return c[0] > 235 && c[1] > 235 && c[2] > 235; });
    EXPECT_GT(white, 800) << "title text";
    // The green button at the bottom centre, with its white label.
    int green = count(150, 800, 390, 870, [](auto c) { return c[1] > 150 && c[0] < 110 && c[2] < 110; });
    // About a quarter of the 240 by 70 area is enough, which leaves room for the label and the
    // edges.
    EXPECT_GT(green, 4000) << "button";
    int label = count(210, 810, 330, 860, [](auto c) { return c[0] > 235 && c[1] > 235 && c[2] > 235; });
    EXPECT_GT(label, 150) << "button label";
    // The lit orange survivor in the middle and green foliage at the sides.
    int orange = count(230, 480, 310, 600, [](auto c) { return c[0] > 190 && c[1] > 80 && c[1] < 150 && c[2] < 80; });
    EXPECT_GT(orange, 800) << "lit model";
    // Green is measured against the other two channels so that lighter and darker leaves both
    // count: (100, 125, 80) passes, since 100 is below 105 and 80 is below 85.
    int leaves = count(0, 200, 540, 450, [](auto c) { return c[1] > 110 && c[0] < c[1] - 20 && c[2] < c[1] - 40; });
    EXPECT_GT(leaves, 5000) << "trees";
    stbi_image_free(px);
}

} // namespace
