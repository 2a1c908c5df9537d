/*
 * Turns the command line into an Options value and picks the data folder from it. ParseOptions
 * walks the arguments once, takes values in the forms "--name value" and "--name=value", and
 * checks numbers with two strict parsers before it stores them. The first bad option ends the walk
 * with one line in the error text and no result, so a caller sees either a complete Options or
 * none. ResolveDataDir runs later on the parsed result and falls back to the environment.
 */
#include "program/Options.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace Program {
namespace {
// 36525 days of 86400 seconds, which is 3155760000. The LL makes the whole product long long, as
// the figure doesn't fit in 32 bits. The whole-number form is for the error text, the double for
// the range check.
constexpr long long MAX_CLOCK_OFFSET_SECONDS_WHOLE = 100LL * 36525 * 864; // 100 years
constexpr double MAX_CLOCK_OFFSET_SECONDS = static_cast<double>(MAX_CLOCK_OFFSET_SECONDS_WHOLE);
// The copy gives strtod the terminating zero a string_view lacks. The whole text must be a number:
// "0.5s" stops at the "s" and fails. Empty text needs its own test, because there the end pointer
// already stands on the zero. Infinity and NaN parse as numbers, so callers check the range
// themselves.
bool ParseDouble(std::string_view text, double& out) {
    std::string s(text);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0';
}
// Decimal only, with the same whole-text rule as ParseDouble. A number too large for long comes
// back clamped to the type's limit, not as a failure; for --window the range check then turns it
// down.
bool ParseLong(std::string_view text, long& out) {
    std::string s(text);
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, 10);
    return !s.empty() && end && *end == '\0';
}
} // namespace

// Nothing ties this text to ParseOptions, so an option added or changed there needs its line here
// too.
std::string HelpText() {
    return "Usage: scrapwood [options]\n"
           "  --data-dir DIR        saves, logs and analytics (default $XDG_DATA_HOME/scrapwood)\n"
           "  --content DIR         content folder\n"
           "  --window WxH          window size in pixels (default 540x960)\n"
           "  --fullscreen          start full screen\n"
           "  --headless            no window and no sound\n"
           "  --frames N            quit after N frames\n"
           "  --fixed-dt S          advance the clock by S seconds every frame (repeatable runs)\n"
           "  --input-script FILE   replay a scripted input timeline\n"
           "  --autoplay            a built-in player plays the game: the drive, then the on-foot level (exit 3 when stuck)\n"
           "  --screenshot FILE     write the last frame as PNG and quit\n"
           "  --clock-offset S      shift the wall clock by S seconds (QA of timed actions)\n"
           "  --settings FILE       publisher build settings\n"
           "  --scene NAME          start in the named scene\n"
           "  --quality NAME        rendering quality level (Normal, Low); kept for later starts\n"
           "  --validate-content    check every content file and exit\n"
           "  --stats               at exit, report frame times, time per phase, heap allocations,\n"
           "                        draw calls and peak memory (log and terminal)\n"
           "  --version             print the version\n"
           "  --help                print this help\n";
}

// Starts at 1 to skip the program's name. When an option is repeated, the later value replaces the
// earlier one. Flags such as --help are only noted, so a bad option after them still fails the
// parse.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        bool hasInline = false;
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string_view::npos) {
            // Splits at the first equals sign: "--settings=a=b" gives the name "--settings" and
            // the value "a=b". The value must be taken before arg is cut down to the name.
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasInline = true;
        }
        // Gives the inline value, or else takes the next argument and moves i past it, so the loop
        // doesn't read it as an option. The next argument is taken even when it starts with a
        // dash, which is what lets "--clock-offset -60" work.
        auto needValue = [&](std::string_view& out) -> bool {
            if (hasInline) {
                out = value;
                return true;
            }
            if (i + 1 >= argc) {
                error = "option " + std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--help" || arg == "-h") {
            o.showHelp = true;
        } else if (arg == "--version") {
            o.showVersion = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--validate-content") {
            o.validateContent = true;
        } else if (arg == "--stats") {
            o.stats = true;
        } else if (arg == "--data-dir") {
            if (!needValue(v)) return std::nullopt;
            o.dataDir = v;
        } else if (arg == "--content") {
            if (!needValue(v)) return std::nullopt;
            o.contentDir = v;
        } else if (arg == "--input-script") {
            if (!needValue(v)) return std::nullopt;
            o.inputScript = v;
        } else if (arg == "--screenshot") {
            if (!needValue(v)) return std::nullopt;
            o.screenshot = v;
        } else if (arg == "--quality") {
            if (!needValue(v)) return std::nullopt;
            o.quality = v;
        } else if (arg == "--settings") {
            if (!needValue(v)) return std::nullopt;
            o.settingsFile = v;
        } else if (arg == "--scene") {
            if (!needValue(v)) return std::nullopt;
            o.scene = v;
        } else if (arg == "--window") {
            if (!needValue(v)) return std::nullopt;
            // "540x960" splits at index 3 into "540" and "960". A missing side is empty text and
            // fails in ParseLong, and so does the "960x2" left over from "540x960x2".
            size_t x = v.find('x');
            long w = 0, h = 0;
            if (x == std::string_view::npos || !ParseLong(v.substr(0, x), w) || !ParseLong(v.substr(x + 1), h) ||
                w < 64 || h < 64 || w > 16384 || h > 16384) {
                error = "option --window expects WIDTHxHEIGHT (64..16384), got '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.windowWidth = static_cast<int>(w);
            o.windowHeight = static_cast<int>(h);
        } else if (arg == "--frames") {
            if (!needValue(v)) return std::nullopt;
            if (!ParseLong(v, o.frames) || o.frames < 0) {
                error = "option --frames expects a whole number of frames, got '" + std::string(v) + "'";
                return std::nullopt;
            }
        } else if (arg == "--fixed-dt") {
            if (!needValue(v)) return std::nullopt;
            // Written as not greater than zero, so that NaN, for which every comparison is false,
            // is turned down as well. Exactly 1 is accepted.
            if (!ParseDouble(v, o.fixedDt) || !(o.fixedDt > 0.0) || o.fixedDt > 1.0) {
                error = "option --fixed-dt expects seconds per frame between 0 and 1, got '" + std::string(v) + "'";
                return std::nullopt;
            }
        } else if (arg == "--clock-offset") {
            if (!needValue(v)) return std::nullopt;
            // A finite shift within a century: beyond, dates leave the range a save can hold.
            if (!ParseDouble(v, o.clockOffset) || !(std::fabs(o.clockOffset) <= MAX_CLOCK_OFFSET_SECONDS)) {
                error = "option --clock-offset expects seconds between -" + std::to_string(MAX_CLOCK_OFFSET_SECONDS_WHOLE) +
                        " and " + std::to_string(MAX_CLOCK_OFFSET_SECONDS_WHOLE) + ", got '" + std::string(v) + "'";
                return std::nullopt;
            }
            // Records that the option was given, which an offset of 0 alone wouldn't show.
            o.clockOffsetSet = true;
        } else {
            error = "unknown option " + std::string(arg) + " (see --help)";
            return std::nullopt;
        }
    }
    return o;
}

std::string ResolveDataDir(const Options& options) {
    // An explicit folder wins, then XDG_DATA_HOME, then HOME. A variable that is set but empty
    // counts as unset. With neither, the folder is relative to the current directory.
    if (!options.dataDir.empty()) return options.dataDir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/scrapwood";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/scrapwood";
    return "scrapwood-data";
}

} // namespace Program
