// The publisher services' facade.
//
// The game reports the start and the end of each level; nothing is read back. Reports are kept
// for the run (the dump shows them) and appended, one JSON object per line, to `publisher.jsonl`
// in the save folder. There is no network: a publisher SDK would sit behind this class.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct PublisherReport {
    std::string event;  // "OnGameStarted" or "OnGameFinished"
    int level = 0;              // OnGameStarted
    bool levelComplete = false; // OnGameFinished
    float score = 0.0f;         // OnGameFinished
};

class OVManager {
public:
    // An empty folder keeps the reports in memory only.
    explicit OVManager(std::filesystem::path folder);

    void OnGameStarted(int level);
    void OnGameFinished(bool levelComplete, float score);

    const std::vector<PublisherReport>& Reports() const { return reports_; }
    const std::filesystem::path& LogFile() const { return file_; }

private:
    void Append(const PublisherReport& report);

    std::filesystem::path file_;
    std::vector<PublisherReport> reports_;
    bool reportedFailure_ = false;
};

}  // namespace engine
