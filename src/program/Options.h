// The program's command line.
#pragma once

#include <optional>
#include <string>

namespace Program {

struct Options {
    std::string dataDir;      // empty: $XDG_DATA_HOME/scrapwood (or ~/.local/share/scrapwood)
    std::string contentDir;   // empty: the built-in default
    int windowWidth = 540;
    int windowHeight = 960;
    bool fullscreen = false;
    bool headless = false;
    long frames = -1;         // stop after this many frames; -1 runs until quit
    double fixedDt = 0.0;     // > 0: every frame advances a fake clock by this many seconds
    std::string inputScript;
    bool autoplay = false;    // the built-in player drives the input
    std::string screenshot;
    double clockOffset = 0.0; // seconds added to the wall clock
    bool clockOffsetSet = false;
    std::string settingsFile;
    std::string scene;        // start in this scene of the content instead of the build list's first
    bool validateContent = false;
    bool showHelp = false;
    bool showVersion = false;
};

// Parses argv. On a bad option returns nothing and sets `error` to one line naming it.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
std::string HelpText();
// The data folder the options select.
std::string ResolveDataDir(const Options& options);

} // namespace Program
