// scrapwood: the game's program. Parses the command line and runs the game; see --help.
#include "platform/content/ContentValidator.h"
#include "platform/core/Log.h"
#include "program/EngineTypes.h"
#include "program/GameHooks.h"
#include "program/Options.h"
#include "program/Runtime.h"

#include <cstdio>

#ifndef SCRAPWOOD_VERSION
// Fallbacks for builds that do not define the version or the content directory.
#define SCRAPWOOD_VERSION "0.0.0"
#endif
#ifndef SCRAPWOOD_DEFAULT_CONTENT_DIR
#define SCRAPWOOD_DEFAULT_CONTENT_DIR "content"
#endif

// The exit code is 2 for a bad command line, invalid content or a failed start, and 0 for help,
// version and valid content; otherwise it is whatever Run returns. Help wins over version, and
// both win over validation.
int main(int argc, char** argv) {
    std::string error;
    auto options = Program::ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "scrapwood: %s\n", error.c_str());
        return 2;
    }
    if (options->showHelp) {
        std::fputs(Program::HelpText().c_str(), stdout);
        return 0;
    }
    if (options->showVersion) {
        std::printf("scrapwood %s\n", SCRAPWOOD_VERSION);
        return 0;
    }
    // Validation ends before a Runtime is created, so the types are registered here, ahead of the
    // check on the content.
    if (options->validateContent) {
        Program::RegisterEngineTypes();
        Program::RegisterGameTypes();
        std::vector<std::string> errors;
        std::string root = options->contentDir.empty() ? SCRAPWOOD_DEFAULT_CONTENT_DIR : options->contentDir;
        bool ok = Engine::ValidateContent(root, errors);
        for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        if (ok) std::printf("content is valid: %s\n", root.c_str());
        return ok ? 0 : 2;
    }

    Program::Runtime runtime(*options);
    if (!runtime.Start()) return 2;
    return runtime.Run();
}
