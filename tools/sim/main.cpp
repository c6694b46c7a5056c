// tundrix-sim: runs the game headless for a number of frames at a fixed 60 frames a second,
// feeding scripted input, then writes a screenshot and a JSON dump of the state.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/identity.h"
#include "tools/sim/lib/options.h"
#include "tools/sim/lib/runner.h"

// Turns the command line into options and the optional script file into entries, then hands both
// to Run, whose status becomes the exit status. Bad options or an unreadable or malformed script
// end with status 2 before Run is reached.
int main(int argc, char** argv) {
    Tundrix_Engine::SetGameIdentity();
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = tundrix_sim::ParseOptions(args);
    if (auto* e = std::get_if<tundrix_sim::ParseError>(&parsed)) {
        std::fprintf(stderr, "tundrix-sim: %s\n\n%s", e->message.c_str(),
                     tundrix_sim::Usage().c_str());
        return 2;
    }
    // Cannot throw: the error alternative has returned above. The reference points into `parsed`,
    // which must outlive the Run call.
    const tundrix_sim::Options& options = std::get<tundrix_sim::Options>(parsed);
    if (options.help) {
        std::fputs(tundrix_sim::Usage().c_str(), stdout);
        return 0;
    }
    std::vector<tundrix_sim::ScriptEntry> script;
    if (!options.scriptPath.empty()) {
        // Binary mode hands the parser the file's bytes without newline translation.
        std::ifstream in(options.scriptPath, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "tundrix-sim: cannot read the script '%s'\n",
                         options.scriptPath.c_str());
            return 2;
        }
        std::stringstream text;
        // An empty file inserts nothing and sets failbit on `text`, but str() still yields an
        // empty string for ParseScript.
        text << in.rdbuf();
        auto s = tundrix_sim::ParseScript(text.str());
        if (auto* e = std::get_if<tundrix_sim::ParseError>(&s)) {
            std::fprintf(stderr, "tundrix-sim: %s: %s\n", options.scriptPath.c_str(),
                         e->message.c_str());
            return 2;
        }
        script = std::get<std::vector<tundrix_sim::ScriptEntry>>(s);
    }
    return tundrix_sim::Run(options, script);
}
