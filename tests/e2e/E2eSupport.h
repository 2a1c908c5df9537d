// Helpers of the whole-game runs: files, running the built game, the analytics log
// (<data>/analytics/events.jsonl: one {"name", "payload", "fps"} object a line, the payload a
// JSON text of its own) and screenshots read back region by region.
#pragma once

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace E2e {

namespace fs = std::filesystem;

inline std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A fresh folder under the test temp folder, of this process only (other builds of the tests may
// run at the same time on the machine).
inline fs::path FreshDir(const std::string& name) {
    fs::path dir = fs::path(::testing::TempDir()) / (name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// FreshDir that is removed again when the test passed (kept for a look when it failed).
struct ScratchDir {
    fs::path path;
    explicit ScratchDir(const std::string& name) : path(FreshDir(name)) {}
    ~ScratchDir() {
        std::error_code ec;
        if (!::testing::Test::HasFailure()) fs::remove_all(path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
};

// A returning player past the driving level and the tutorial: the intro hands over to the camp.
inline void WriteReturningPlayer(const fs::path& data, int wood) {
    Write(data / "Saves" / "GameSaveData.json",
          R"({"resources": [{"Key": "Wood", "Amount": )" + std::to_string(wood) +
              R"(}], "completedLevel": 1, "newGame": false, "tutorialCompleted": true})");
}

// Copies the repository's content (ctest's SCRAPWOOD_CONTENT_DIR) to `content` with one zombie of
// the woods moved next to the camp and given `health` and `damage`; false when the content is not
// there or the zombie's placement was not found.
inline bool CopyContentWithAZombieByTheCamp(const fs::path& content, int health, int damage) {
    const char* source = std::getenv("SCRAPWOOD_CONTENT_DIR");
    if (!source) return false;
    fs::copy(source, content, fs::copy_options::recursive);
    const fs::path placements = content / "Prefabs/Level/Zombies.prefab.json";
    const std::string level = Read(placements);
    const std::string moved = std::regex_replace(level, std::regex(R"(\[\s*-10,\s*0,\s*34\s*\])"), "[3, 0, 7]");
    if (moved == level) return false;
    Write(placements, moved);
    const fs::path zombie = content / "Prefabs/Characters/Zombie.prefab.json";
    std::string z = Read(zombie);
    z = std::regex_replace(z, std::regex(R"("health": 30)"), "\"health\": " + std::to_string(health));
    z = std::regex_replace(z, std::regex(R"("damage": 8)"), "\"damage\": " + std::to_string(damage));
    Write(zombie, z);
    return true;
}

// Runs the built game with `arguments` (after the binary), output into `out`, in `cwd` when
// given (where relative screenshot paths of a script land). In a window (SDL's offscreen
// driver) unless `arguments` has --headless. The content is ctest's SCRAPWOOD_CONTENT_DIR
// (the repository's) when set. The exit status; -1 when it did not exit normally.
inline int RunGameStatus(const std::string& arguments, const fs::path& out, const fs::path& cwd = {}) {
    const char* content = std::getenv("SCRAPWOOD_CONTENT_DIR");
    std::string cmd = (cwd.empty() ? std::string() : "cd '" + cwd.string() + "' && ") +
                      "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null " +
                      std::string(SCRAPWOOD_BINARY) + (content ? " --content '" + std::string(content) + "'" : "") +
                      " " + arguments + " >'" + out.string() + "' 2>&1";
    int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// RunGameStatus, true when the game exited with 0.
inline bool RunGame(const std::string& arguments, const fs::path& out, const fs::path& cwd = {}) {
    return RunGameStatus(arguments, out, cwd) == 0;
}

// The repository's build settings with the desktop ad stand-in filling and completing every ad at
// once (nobody watches a test run), written into `dir`.
inline fs::path InstantAdSettings(const fs::path& dir) {
    const char* content = std::getenv("SCRAPWOOD_CONTENT_DIR");
    std::string s = Read(fs::path(content ? content : "content") / "Publisher" / "Settings.json");
    s = std::regex_replace(s, std::regex("\"completeAtOnce\": false"), "\"completeAtOnce\": true");
    s = std::regex_replace(s, std::regex("\"fillRate\": [0-9.]+"), "\"fillRate\": 1.0");
    fs::path file = dir / "settings.json";
    Write(file, s);
    return file;
}

// ---- saves ---------------------------------------------------------------------------------
inline int AmountIn(const std::string& save, const std::string& key) {
    std::smatch m;
    std::regex amount("\"Key\": \"" + key + "\",\\s*\"Amount\": (-?[0-9]+)");
    return std::regex_search(save, m, amount) ? std::stoi(m[1]) : -1;
}

// The text inside the brackets of a top-level list of flat records or strings ("" when absent).
inline std::string ListIn(const std::string& save, const std::string& member) {
    std::smatch m;
    return std::regex_search(save, m, std::regex("\"" + member + "\": \\[([^\\]]*)\\]")) ? std::string(m[1])
                                                                                         : std::string();
}

inline std::string DestroyedObjects(const std::string& save) { return ListIn(save, "destroyedObjects"); }

// ---- the analytics log -----------------------------------------------------------------------
struct Event {
    std::string name, placement, context;
    std::string fps; // the bridge's third argument ("ping" only)
    int level = 0;
    bool batch = true;
};

inline std::string Unescaped(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            ++i;
            out += s[i] == 'n' ? '\n' : s[i];
        } else {
            out += s[i];
        }
    }
    return out;
}

// A string member of one JSON object text; "<absent>" when missing.
inline std::string Member(const std::string& json, const std::string& name) {
    std::smatch m;
    std::regex member("\"" + name + "\":\"((?:[^\"\\\\]|\\\\.)*)\"");
    return std::regex_search(json, m, member) ? Unescaped(m[1]) : "<absent>";
}

inline std::vector<Event> Events(const fs::path& file) {
    std::vector<Event> out;
    std::istringstream in(Read(file));
    for (std::string line; std::getline(in, line);) {
        Event e;
        e.name = Member(line, "name");
        e.fps = Member(line, "fps");
        std::string payload = Member(line, "payload");
        e.placement = Member(payload, "placement");
        e.context = Member(payload, "context");
        std::smatch level;
        if (std::regex_search(payload, level, std::regex("\"level\":(-?[0-9]+)"))) e.level = std::stoi(level[1]);
        e.batch = payload.find("\"batch_mode\":true") != std::string::npos;
        out.push_back(e);
    }
    return out;
}

// Index of the first event named `name` at or after `from`; -1 when there is none.
inline int Find(const std::vector<Event>& events, const std::string& name, int from = 0) {
    for (int i = std::max(from, 0); i < static_cast<int>(events.size()); ++i)
        if (events[i].name == name) return i;
    return -1;
}

inline int Count(const std::vector<Event>& events, const std::string& name) {
    int n = 0;
    for (const Event& e : events)
        n += e.name == name;
    return n;
}

// ---- building panels ---------------------------------------------------------------------------
// A panel's place from the game's "Panel <name> <how> at x,y,w,h scale s clear of x,y,w,h ..."
// log line (screen pixels from the top-left).
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Overlaps(const PixelRect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

struct PanelPlace {
    PixelRect panel;
    std::vector<PixelRect> clearOf; // the building, then the player
    float scale = 0;
};

inline PixelRect ParseRect(const std::string& s) {
    PixelRect r;
    std::sscanf(s.c_str(), "%d,%d,%d,%d", &r.x, &r.y, &r.w, &r.h);
    return r;
}

// The last place of the panel `name` in `log` before the text `before` (the whole log when it
// is empty or absent); false when there is none.
inline bool LastPanelPlace(const std::string& log, const std::string& name, PanelPlace& out,
                           const std::string& before = {}) {
    std::string text = log.substr(0, before.empty() ? std::string::npos : log.find(before));
    std::regex line("Panel " + name + " [a-z]+ at ([-0-9,]+) scale ([0-9.]+)((?: clear of [-0-9,]+)*)");
    bool found = false;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        out = {ParseRect(m[1]), {}, std::stof(m[2])};
        std::string rest = m[3];
        std::regex clear(" clear of ([-0-9,]+)");
        for (auto c = std::sregex_iterator(rest.begin(), rest.end(), clear); c != std::sregex_iterator(); ++c)
            out.clearOf.push_back(ParseRect((*c)[1]));
        found = true;
    }
    return found;
}

// ---- screenshots -----------------------------------------------------------------------------
struct Shot {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    bool Load(const fs::path& file) {
        int n = 0;
        unsigned char* px = stbi_load(file.string().c_str(), &w, &h, &n, 3);
        if (!px) return false;
        rgb.assign(px, px + static_cast<size_t>(w) * h * 3);
        stbi_image_free(px);
        return true;
    }
    // Mean colour of a box given in 540×960 layout pixels from the top-left.
    std::array<float, 3> Mean(int x0, int y0, int x1, int y1) const {
        double sum[3] = {0, 0, 0};
        int count = 0;
        for (int y = y0 * h / 960; y < y1 * h / 960; ++y)
            for (int x = x0 * w / 540; x < x1 * w / 540; ++x, ++count)
                for (int c = 0; c < 3; ++c)
                    sum[c] += rgb[(static_cast<size_t>(y) * w + x) * 3 + c];
        if (count == 0) return {0, 0, 0};
        return {float(sum[0] / count), float(sum[1] / count), float(sum[2] / count)};
    }
    float Brightness(int x0, int y0, int x1, int y1) const {
        auto c = Mean(x0, y0, x1, y1);
        return (c[0] + c[1] + c[2]) / 3.0f;
    }
    // Share of near-white pixels in a box (text and knobs).
    float WhiteShare(int x0, int y0, int x1, int y1) const {
        int white = 0, count = 0;
        for (int y = y0 * h / 960; y < y1 * h / 960; ++y)
            for (int x = x0 * w / 540; x < x1 * w / 540; ++x, ++count) {
                const unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
                white += p[0] > 225 && p[1] > 225 && p[2] > 225;
            }
        return count ? float(white) / count : 0.0f;
    }
    // Share of pixels in a box that are near `colour` (each channel within `tolerance`).
    float Share(int x0, int y0, int x1, int y1, std::array<int, 3> colour, int tolerance) const {
        int near = 0, count = 0;
        for (int y = y0 * h / 960; y < y1 * h / 960; ++y)
            for (int x = x0 * w / 540; x < x1 * w / 540; ++x, ++count) {
                const unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
                near += std::abs(p[0] - colour[0]) <= tolerance && std::abs(p[1] - colour[1]) <= tolerance &&
                        std::abs(p[2] - colour[2]) <= tolerance;
            }
        return count ? float(near) / count : 0.0f;
    }
};

} // namespace E2e
