/*
 * Each call from the game becomes one report, kept in memory first and then appended as a JSON
 * line when a save folder was given. The in-memory list therefore stays complete even when writing
 * to the file fails.
 */
#include "platform/packages/publisher/OVManager.h"

#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace engine {

OVManager::OVManager(std::filesystem::path folder) {
    if (!folder.empty()) file_ = folder / "publisher.jsonl";
}

void OVManager::OnGameStarted(int level) {
    PublisherReport report{"OnGameStarted", level, false, 0.0f};
    reports_.push_back(report);
    Append(report);
}

void OVManager::OnGameFinished(bool levelComplete, float score) {
    PublisherReport report{"OnGameFinished", 0, levelComplete, score};
    reports_.push_back(report);
    Append(report);
}

void OVManager::Append(const PublisherReport& report) {
    if (file_.empty()) return;
    nlohmann::json line = {{"event", report.event}};
    // Only the fields that belong to the event are written; the others hold placeholder zeros in
    // the report.
    if (report.event == "OnGameStarted") {
        line["level"] = report.level;
    } else {
        line["levelComplete"] = report.levelComplete;
        line["score"] = report.score;
    }
    // The error code is not examined: if the folder cannot be made, opening the file fails too,
    // and the stream test below catches both.
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    std::ofstream out(file_, std::ios::app);
    out << line.dump() << '\n';
    if (!out && !reportedFailure_) {
        // Reports are a courtesy to the publisher: a full disk must not stop the game.
        LogWarning("publisher", "could not append to " + file_.string() + "; reports kept in memory only");
        reportedFailure_ = true;
    }
}

}  // namespace engine
