// The engine is a layer of its own: nothing under platform/ includes a game header, and game code
// reaches SDL, GL and the physics and geometry libraries only through the engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Both tests take their paths below this root, which the build passes in as DYESHOP_SOURCE_DIR.
const fs::path kSource = DYESHOP_SOURCE_DIR;

struct Include {
    fs::path file;
    int line = 0;
    std::string target;
};

// Every #include under `folder` (sources and headers), quoted and angled alike.
std::vector<Include> IncludesUnder(const fs::path& folder) {
    // Group 1 captures the path between the delimiters. The anchor at the line start keeps a
    // directive written behind // from matching.
    static const std::regex directive(R"(^\s*#\s*include\s*["<]([^">]+)[">])");
    std::vector<Include> found;
    // recursive_directory_iterator throws on a missing path, so an absent folder gives an empty
    // list instead.
    if (!fs::exists(folder)) return found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".hpp")) continue;
        std::ifstream in(entry.path());
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            std::smatch m;
            if (std::regex_search(text, m, directive)) found.push_back({entry.path(), line, m[1].str()});
        }
    }
    return found;
}

bool StartsWithAny(const std::string& target, const std::vector<std::string>& prefixes) {
    // rfind with position 0 can match only at the start: "app/Main.h" matches "app/", while
    // "platform/app/Main.h" does not.
    for (const auto& p : prefixes)
        if (target.rfind(p, 0) == 0) return true;
    return false;
}

// Used both as include prefixes and as folders below kSource. The closing slash keeps "app/" from
// matching a header such as "apple.h".
const std::vector<std::string> kGameFolders = {"shell/",   "dyeshop/",   "tools/",      "cutting/", "bonus/",
                                               "minigames/", "behaviours/", "scenes/", "app/"};
// Plain prefixes, some without a slash, so "SDL" covers "SDL.h" as well as "SDL2/SDL.h".
const std::vector<std::string> kEngineOnlyLibraries = {"SDL",     "epoxy/", "GL/",  "bullet/", "btBullet",
                                                       "box2d/", "geos",   "BulletCollision", "BulletDynamics"};

TEST(Layering, NothingUnderPlatformIncludesAGameHeader) {
    const auto includes = IncludesUnder(kSource / "platform");
    // With a wrong root the list would be empty and the loop below would pass without looking at
    // anything. This floor stops that.
    ASSERT_GT(includes.size(), 100u) << "the scan found the engine's sources";
    for (const Include& i : includes)
        EXPECT_FALSE(StartsWithAny(i.target, kGameFolders))
            << fs::relative(i.file, kSource).string() << ":" << i.line << " includes the game's " << i.target;
}

TEST(Layering, GameCodeIncludesNoWindowGraphicsOrPhysicsLibrary) {
    for (const std::string& folder : kGameFolders) {
        if (folder == "app/") continue;  // the executable owns the window
        for (const Include& i : IncludesUnder(kSource / folder))
            EXPECT_FALSE(StartsWithAny(i.target, kEngineOnlyLibraries))
                << fs::relative(i.file, kSource).string() << ":" << i.line << " includes " << i.target;
    }
}

}  // namespace
