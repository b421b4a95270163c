/*
 * Turns the command line into an Options value or a single error message. ParseOptions handles the
 * plain flags itself and looks up options that take a value in a table of setters, each of which
 * checks its text and stores the result. Rules that involve two options are tested once all
 * arguments are read, so their order on the line does not matter. UsageText is written by hand and
 * has to be kept in step with the table and the defaults.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace {

// Succeeds only when the whole text is one number that fits the type. "12a" stops at the letter
// and fails, as do empty text, a leading space or plus sign, and a minus sign for an unsigned
// type. The output may already be written when the result is false, as with the 12 of "12a".
template <class T>
bool ParseInteger(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Text that is no number, or one too large for a float, makes stof throw, which is turned into
// false here. "0.5s" uses three of its four characters and fails. The finite test is needed
// because stof also accepts "inf" and "nan".
bool ParseFloat(const std::string& text, float& out) {
    try {
        size_t used = 0;
        out = std::stof(text, &used);
        return used == text.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// Splits at the first x: "1080x1920" gives 1080 and 1920, while "1080x1920x2" fails because
// "1920x2" is not a whole number. Both limits are inclusive.
bool ParseScreen(const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseInteger(text.substr(0, x), w) && ParseInteger(text.substr(x + 1), h) && w >= 16 && h >= 16 &&
           w <= 16384 && h <= 16384;
}

using Setter = std::function<std::string(Options&, const std::string&)>;

// Maps each option that takes a value to the function that checks and stores it. A setter returns
// an empty string on success and otherwise the message to show. The table is built on the first
// call and shared afterwards.
const std::map<std::string, Setter>& ValueOptions() {
    static const std::map<std::string, Setter> options = {
        {"--frames", [](Options& o, const std::string& v) -> std::string {
             // Parsed into a local first because the option is stored as an optional: left empty
             // it means not given, which differs from an explicit 0.
             int64_t n = 0;
             if (!ParseInteger(v, n) || n < 0) return "--frames needs a whole number of frames, got '" + v + "'";
             o.frames = n;
             return {};
         }},
        {"--save-dir", [](Options& o, const std::string& v) -> std::string {
             if (v.empty()) return "--save-dir needs a folder";
             o.saveDir = v;
             return {};
         }},
        {"--scene", [](Options& o, const std::string& v) -> std::string {
             if (!ParseInteger(v, o.scene) || o.scene < 0) return "--scene needs a build index, got '" + v + "'";
             // Scene 0 is also the default, so only this flag tells an explicit choice from none.
             o.sceneGiven = true;
             return {};
         }},
        {"--seed", [](Options& o, const std::string& v) -> std::string {
             // The seed is unsigned, so the parser itself refuses a minus sign and no range test
             // is needed.
             if (!ParseInteger(v, o.seed)) return "--seed needs a non-negative whole number, got '" + v + "'";
             o.seedGiven = true;
             return {};
         }},
        {"--replay", [](Options& o, const std::string& v) -> std::string {
             o.replay = v;
             return {};
         }},
        {"--record", [](Options& o, const std::string& v) -> std::string {
             if (v.empty()) return "--record needs a file";
             o.record = v;
             return {};
         }},
        {"--levels", [](Options& o, const std::string& v) -> std::string {
             // A repeated option replaces the earlier list instead of adding to it.
             o.levels.clear();
             // For "3,5" the pieces are 3 and 5, after which the position is 4, past the length of
             // 3, and the loop ends. The test includes equality so that "3," still yields its
             // empty last piece, which is then refused, as is an empty list.
             for (size_t from = 0; from <= v.size();) {
                 size_t comma = v.find(',', from);
                 if (comma == std::string::npos) comma = v.size();
                 int index = 0;
                 if (!ParseInteger(v.substr(from, comma - from), index) || index < 0)
                     return "--levels needs build indices separated by commas, got '" + v + "'";
                 o.levels.push_back(index);
                 from = comma + 1;
             }
             return {};
         }},
        {"--record-plays", [](Options& o, const std::string& v) -> std::string {
             if (v.empty()) return "--record-plays needs a folder";
             o.recordPlays = v;
             return {};
         }},
        {"--dump", [](Options& o, const std::string& v) -> std::string {
             o.dump = v;
             return {};
         }},
        {"--screenshot", [](Options& o, const std::string& v) -> std::string {
             o.screenshot = v;
             return {};
         }},
        {"--screenshot-scale", [](Options& o, const std::string& v) -> std::string {
             // Zero is refused and 1 is allowed, so the picture can be shrunk but not enlarged.
             if (!ParseFloat(v, o.screenshotScale) || o.screenshotScale <= 0.0f || o.screenshotScale > 1.0f)
                 return "--screenshot-scale needs a size between 0 and 1 of the screen's, got '" + v + "'";
             return {};
         }},
        {"--screen", [](Options& o, const std::string& v) -> std::string {
             if (!ParseScreen(v, o.screenWidth, o.screenHeight))
                 return "--screen needs WIDTHxHEIGHT in pixels (16 to 16384), got '" + v + "'";
             o.screenGiven = true;
             return {};
         }},
        {"--frame-time", [](Options& o, const std::string& v) -> std::string {
             if (!ParseFloat(v, o.frameTime) || o.frameTime <= 0.0f || o.frameTime > 1.0f)
                 return "--frame-time needs seconds between 0 and 1, got '" + v + "'";
             return {};
         }},
    };
    return options;
}

}  // namespace

// Reads the arguments from left to right and stops at the first error, returning no options at
// all, so values half stored by a failing setter are dropped. When an option is repeated the later
// one applies.
OptionsResult ParseOptions(const std::vector<std::string>& args) {
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help does not end the parsing, so a bad option after it is still reported as an error.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (arg == "--headless") {
            options.headless = true;
            continue;
        }
        if (arg == "--validate-levels") {
            options.validateLevels = true;
            continue;
        }
        if (arg == "--gallery") {
            options.gallery = true;
            continue;
        }
        std::string name = arg, value;
        bool inlineValue = false;
        // Splits "--seed=5" into "--seed" and "5". Only the first equals sign counts, so a file
        // name may contain others. The rfind call at position 0 tests whether the argument begins
        // with two dashes.
        if (auto eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        auto it = ValueOptions().find(name);
        // A plain flag given with a value, such as "--headless=1", also ends here, since flags are
        // matched whole above and are not in the table.
        if (it == ValueOptions().end()) return {std::nullopt, "unknown option '" + arg + "' (see --help)"};
        // The flag is tested rather than an empty value, so "--dump=" does not swallow the next
        // argument. Without an equals sign the next argument is taken as it stands, even if it
        // begins with dashes.
        if (!inlineValue) {
            if (i + 1 >= args.size()) return {std::nullopt, name + " needs a value"};
            value = args[++i];
        }
        if (std::string error = it->second(options, value); !error.empty()) return {std::nullopt, error};
    }
    if (!options.levels.empty() && !options.validateLevels)
        return {std::nullopt, "--levels chooses the levels of --validate-levels"};
    if (!options.recordPlays.empty() && !options.validateLevels)
        return {std::nullopt, "--record-plays keeps the plays of --validate-levels"};
    // Tests whether the scene was given rather than its number, so "--gallery --scene 0" is
    // refused too.
    if (options.gallery && options.sceneGiven)
        return {std::nullopt, "--gallery and --scene each name the scene to start in; give one of them"};
    if (options.headless && !options.record.empty())
        return {std::nullopt, "--record records a session in the window; a headless run is already scripted"};
    return {options, {}};
}

// The defaults quoted in this text are not taken from the code: the screen size and frame time
// repeat those of Options, and the 600 frames repeat that of HeadlessRun. Change them together.
std::string UsageText() {
    return "usage: dyeshop [options]\n"
           "  --headless            no window; frames advance by --frame-time\n"
           "  --frames N            stop after N frames (headless default: 600)\n"
           "  --save-dir DIR        the preference store's folder\n"
           "  --scene N             start at build index N instead of 0\n"
           "  --seed N              seed of the engine's random numbers\n"
           "  --replay FILE         inject input from FILE (JSON Lines); a recorded session\n"
           "                        plays back exactly, with its own start, screen and seed\n"
           "  --record FILE         in the window, record the session as a replay into FILE\n"
           "  --dump FILE           at exit, write a JSON snapshot of the state\n"
           "  --screenshot FILE     at exit, write a PNG of the last frame\n"
           "  --screenshot-scale S  headless: the PNG at S (0 to 1) times the screen's size\n"
           "  --screen WxH          screen size in pixels (default 1080x1920)\n"
           "  --frame-time S        headless frame time in seconds (default 1/60)\n"
           "  --validate-levels     play every level headless for its best outcome, one line a\n"
           "                        level; exits 3 when a level cannot reach it\n"
           "  --levels N,M          with --validate-levels: only these build indices\n"
           "  --record-plays DIR    with --validate-levels: keep each level's play in DIR as a\n"
           "                        replay (level-N.jsonl) and its moments (level-N.moments)\n"
           "  --gallery             open the behaviour gallery instead of a level: a scene outside\n"
           "                        the scene list with a labelled station for each general\n"
           "                        behaviour no level uses (works headless, with every option)\n"
           "  --help                this text\n"
           "Without --headless the game opens a window: the mouse is the finger, Esc quits,\n"
           "F11 toggles full screen, F12 saves a screenshot and F9 the recording of the session\n"
           "so far in the save folder.\n";
}
