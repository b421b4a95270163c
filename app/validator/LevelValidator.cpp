#include "app/validator/LevelValidator.h"

#include <cstdio>
#include <functional>
#include <map>

#include "app/validator/BonusSeriesPlayer.h"
#include "app/validator/CuttingPlayer.h"
#include "app/validator/DyeShopPlayer.h"
#include "app/validator/PlaySession.h"
#include "app/validator/GliderPlayer.h"
#include "app/validator/WeighingPlayer.h"
#include "platform/window/CameraPictures.h"
#include "shell/GameController.h"
#include "shell/PrefKeys.h"

namespace validator {

namespace {

using LevelPlayer = std::function<LevelOutcome(PlaySession&, const LevelEntry&)>;

struct Kind {
    const char* name;
    LevelPlayer play;  // empty: no player for this kind yet
};

// How each kind of level is played for its best outcome.
const std::map<SceneKind, Kind>& Kinds() {
    static const std::map<SceneKind, Kind> kinds = {
        {SceneKind::Loader, {"loader", {}}},
        {SceneKind::DyeShop, {"dyeshop", [](PlaySession& s, const LevelEntry&) { return PlayDyeShopLevel(s); }}},
        {SceneKind::Weighing, {"weighing", PlayWeighingLevel}},
        {SceneKind::Glider, {"glider", PlayGliderLevel}},
        {SceneKind::BonusSeries, {"bonus", [](PlaySession& s, const LevelEntry&) { return PlayBonusSeries(s); }}},
        {SceneKind::BonusCutting, {"cutting", PlayCuttingLevel}},
    };
    return kinds;
}

// The player's money: the level's own total while its scene is on (a series pays its income there
// and saves it when the player goes on), else what the save holds.
int64_t Money(PlaySession& session) {
    if (auto* gc = session.scene().FindObjectOfType<GameController>(true)) return gc->currentMoney;
    return session.engine().prefs().GetInt(prefkeys::kCurrentMoney, 0);
}

std::string Line(const LevelReport& r) {
    char head[160];
    std::snprintf(head, sizeof head, "%3d  %-22.22s %-9s ", r.index, r.name.c_str(), r.kind.c_str());
    std::string reached = r.outcome.reached;
    if (reached.size() < 48) reached.resize(48, ' ');
    char money[32];
    std::snprintf(money, sizeof money, "$%lld", static_cast<long long>(r.outcome.moneyEarned));
    char tail[128];
    std::snprintf(tail, sizeof tail, " %7s %7lld frames %6.2f s  ", money, static_cast<long long>(r.frames), r.wallSeconds);
    return std::string(head) + reached + tail + (r.outcome.best ? "best" : "SHORT: " + r.outcome.why) + "\n";
}

// With a folder, the session's play is kept there as level-N.jsonl and level-N.moments; the fault
// when they cannot be written.
std::string StartRecording(PlaySession& session, const std::filesystem::path& folder, int index) {
    if (folder.empty()) return {};
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string name = "level-" + std::to_string(index);
    std::string error;
    session.RecordTo(folder / (name + ".jsonl"), folder / (name + ".moments"), error);
    return error;
}

LevelReport Validate(const LevelTable& table, const ValidationRun& run, int index) {
    LevelReport report;
    report.index = index;
    if (index < 0 || index >= static_cast<int>(table.scenes.size())) {
        report.kind = std::string(1, '?');  // (a literal here trips a false -Wrestrict of gcc 12)
        report.outcome.reached = "not played";
        report.outcome.why = "the level table has no build index " + std::to_string(index);
        return report;
    }
    const LevelEntry& entry = table.scenes[index];
    report.name = entry.name;
    auto kind = Kinds().find(entry.kind);
    report.kind = kind != Kinds().end() ? kind->second.name : "unknown";
    if (kind == Kinds().end() || !kind->second.play) {
        report.outcome.reached = "not played";
        report.outcome.why = "the validator has no player for " + report.kind + " levels";
        return report;
    }
    PlaySession session(run.assetFolder, index, run.seed);
    if (session.game() == nullptr) {
        report.outcome.reached = "not started";
        report.outcome.why = session.error();
        return report;
    }
    if (std::string error = StartRecording(session, run.recordFolder, index); !error.empty()) {
        report.outcome.reached = "not started";
        report.outcome.why = error;
        return report;
    }
    const int64_t moneyBefore = Money(session);
    report.outcome = kind->second.play(session, entry);
    report.outcome.moneyEarned = Money(session) - moneyBefore;
    report.frames = session.frames();
    report.wallSeconds = session.wallSeconds();
    return report;
}

}  // namespace

std::vector<LevelReport> ValidateLevels(const LevelTable& table, const ValidationRun& run, std::ostream& out) {
    // The cutting stage photographs its garment: an offscreen GL context is made for the first
    // picture a level asks for, and never for a run that asks for none.
    engine::OffscreenCameraPictures pictures;
    std::vector<int> levels = run.levels;
    if (levels.empty())
        for (int i = 0; i < static_cast<int>(table.scenes.size()); ++i)
            if (table.scenes[i].kind != SceneKind::Loader) levels.push_back(i);
    std::vector<LevelReport> reports;
    for (int index : levels) {
        reports.push_back(Validate(table, run, index));
        out << Line(reports.back()) << std::flush;
    }
    return reports;
}

bool AllBest(const std::vector<LevelReport>& reports) {
    for (const LevelReport& r : reports)
        if (!r.outcome.best) return false;
    return true;
}

}  // namespace validator
