// Writes the headless demo (assets/replays/demo.jsonl): the first level played to the sale with a
// finger, two dips, the complete button, the sell button and three fold taps, recorded as the
// replay the game reads. Run it through scripts/write-demo-replay.sh when the level changes, then
// pin the demo's new digest with scripts/update-demo-digest.sh.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "scenes/GameAssets.h"
#include "support/ShopLevel.h"

using testing_support::ShopLevel;
using testing_support::TempFolder;

namespace {

bool PlayTheDemo(ShopLevel& level) {
    level.Seconds(0.5f);
    level.finger.Click("startTap");
    level.Seconds(0.5f);
    const DyeDesign design = level.garment->designatedColors;
    if (design.size() < 2) return false;
    bool ok = level.Dip(design[0].dyeColor, design[0].dyeAmount + 0.3f);
    ok = level.Dip(design[1].dyeColor, design[1].dyeAmount) && ok;
    level.Seconds(0.5f);
    level.finger.Click("completeBtn");
    ok = level.WaitForSellButton() && ok;
    level.Seconds(0.5f);
    level.finger.Click("sellBtn");
    level.Seconds(0.6f);
    for (int tap = 0; tap < 3; ++tap) {
        level.finger.Tap(level.ScreenCentre());
        level.Seconds(0.35f);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path target =
        argc > 1 ? std::filesystem::path(argv[1]) : DefaultAssetFolder() / "replays" / "demo.jsonl";
    TempFolder folder;
    ShopLevel level(folder.path(), 1);
    if (level.garment == nullptr || !PlayTheDemo(level)) {
        std::fprintf(stderr, "write_demo_replay: the first level could not be played to the sale\n");
        return 1;
    }
    std::ofstream out(target, std::ios::trunc);
    for (const std::string& line : level.finger.recorded()) out << line << "\n";
    if (!out.good()) {
        std::fprintf(stderr, "write_demo_replay: could not write %s\n", target.string().c_str());
        return 1;
    }
    std::printf("wrote %zu events to %s\n", level.finger.recorded().size(), target.string().c_str());
    return 0;
}
