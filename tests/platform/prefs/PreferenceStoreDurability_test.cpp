// Kills a process that saves in a loop at random instants, damages the store it leaves behind,
// and checks that every restart reads the newest whole generation: never a mix, never defaults
// once a save has happened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

#ifndef DYESHOP_PREFS_CRASHER
#error "the build must define DYESHOP_PREFS_CRASHER as the path of the prefs_crasher program"
#endif

namespace engine {
namespace {

namespace fs = std::filesystem;

// Starts the crasher and returns once it has made its first save, so the random kill that
// follows lands inside its save loop however slowly the machine starts programs (sanitizer builds,
// a loaded CI box). posix_spawn, not fork: copying the test program's page tables for every one
// of thousands of kills would cost more than the kills.
pid_t StartCrasher(const fs::path& folder) {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], STDOUT_FILENO);
    const std::string program = DYESHOP_PREFS_CRASHER, dir = folder.string();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(dir.c_str()), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    char c = 0;
    while (pid > 0 && ::read(ready[0], &c, 1) == 1 && c != '\n') {
    }
    ::close(ready[0]);  // the crasher writes nothing more, so a closed pipe never blocks it
    return pid;
}

// Kills do not reach the page cache, so a RAM file system shows everything a kill can do to a
// save, and it lets thousands of kills run in seconds (on a disk each save waits for its flushes).
// What the flushes guard against, a power cut, no kill can show.
fs::path ScratchRoot() {
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec)) return "/dev/shm";
    return fs::temp_directory_path();
}

// Removes the folder however the test ends.
struct ScratchFolder {
    fs::path path;
    explicit ScratchFolder(const std::string& name)
        : path(ScratchRoot() / ("dyeshop-prefs-crash-" + std::to_string(::getpid()) + "-" + name)) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The crasher's state as a whole: a = b = n, c = n * 7 % 100003.
bool IsWhole(const PreferenceValues& v) {
    const auto a = v.find("a"), b = v.find("b"), c = v.find("c");
    return v.size() == 3 && a != v.end() && b != v.end() && c != v.end() && a->second == b->second &&
           c->second == static_cast<int32_t>(int64_t{a->second} * 7 % 100003);
}

std::optional<PreferenceValues> ReadGood(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return std::nullopt;
    return PreferenceStore::Parse(ReadBytes(file));
}

struct KillFigures {
    int kills = 0, truncations = 0, flips = 0, storeMissing = 0, fromPrevious = 0, damageHarmless = 0;
    std::vector<std::string> faults;  // the first few, for the report
    void Fault(std::string what) {
        if (faults.size() < 5) faults.push_back(std::move(what));
    }
};

// Truncates the store or flips one of its bytes, as a failing card or a torn write would.
bool Damage(const fs::path& file, std::mt19937& random, KillFigures& figures) {
    std::string bytes = ReadBytes(file);
    if (bytes.empty()) return false;
    if (random() % 2 == 0) {
        bytes.resize(std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random));
        ++figures.truncations;
    } else {
        const size_t at = std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random);
        bytes[at] = static_cast<char>(bytes[at] ^ std::uniform_int_distribution<int>(1, 255)(random));
        ++figures.flips;
    }
    WriteBytes(file, bytes);
    return true;
}

// One lane: kill the crasher at a random instant, damage what it left, and check that the restart
// reads the newest whole generation there is, never the defaults, never going back past the
// state the last restart read.
void RunLane(int lane, int rounds, KillFigures& figures) {
    const ScratchFolder scratch("lane" + std::to_string(lane));
    const fs::path& folder = scratch.path;
    std::mt19937 random(20240611u + static_cast<unsigned>(lane));
    std::uniform_int_distribution<int> delayUs(0, 3000);
    int32_t last = 0;
    for (int round = 0; round < rounds && figures.faults.empty(); ++round) {
        const std::string where = "lane " + std::to_string(lane) + " round " + std::to_string(round) + ": ";
        const pid_t pid = StartCrasher(folder);
        if (pid <= 0) return figures.Fault(where + "could not start the crasher");
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid || !WIFSIGNALED(status))
            return figures.Fault(where + "the crasher ended by itself, status " + std::to_string(status));
        ++figures.kills;

        const fs::path store = folder / "prefs.json", previous = folder / "prefs.json.previous";
        const bool storeThere = fs::exists(store);
        figures.storeMissing += !storeThere;
        const bool damaged = storeThere && Damage(store, random, figures);
        const auto storeNow = ReadGood(store), previousNow = ReadGood(previous);
        if (!previousNow || !IsWhole(*previousNow))
            return figures.Fault(where + "the previous generation is not whole after a kill");
        // The newest whole generation left after the damage.
        PreferenceValues expected = *previousNow;
        if (storeNow && IsWhole(*storeNow) && storeNow->at("a") > expected.at("a")) expected = *storeNow;
        if (damaged && storeNow) ++figures.damageHarmless;

        const PreferenceStore restart(folder);
        figures.fromPrevious += restart.StartedFrom() == PreferenceStore::Source::Previous;
        if (restart.Values() != expected)
            return figures.Fault(where + "the restart read a = " + std::to_string(restart.GetInt("a")) +
                                 ", the newest whole generation holds a = " + std::to_string(expected.at("a")));
        if (restart.GetInt("a") < last) return figures.Fault(where + "a save went backwards");
        last = restart.GetInt("a");
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().find(".corrupt") != std::string::npos) fs::remove(entry.path());
    }
}

TEST(PreferenceStoreDurability, EveryRestartAfterAKillAndADamageReadsTheNewestWholeGeneration) {
    // DYESHOP_PREFS_KILL_ROUNDS sets the rounds per lane for a long run.
    const char* asked = std::getenv("DYESHOP_PREFS_KILL_ROUNDS");
    const int rounds = asked != nullptr ? std::max(1, std::atoi(asked)) : 500;
    constexpr int kLanes = 4;
    std::mutex logMutex;
    size_t warnings = 0;
    const LogSink previousSink = SetLogSink([&](const LogLine& line) {
        const std::lock_guard lock(logMutex);
        warnings += line.level != LogLevel::Info;
    });
    KillFigures figures[kLanes];
    std::vector<std::thread> lanes;
    for (int lane = 0; lane < kLanes; ++lane) lanes.emplace_back(RunLane, lane, rounds, std::ref(figures[lane]));
    for (std::thread& t : lanes) t.join();
    SetLogSink(previousSink);

    KillFigures all;
    for (const KillFigures& f : figures) {
        all.kills += f.kills, all.truncations += f.truncations, all.flips += f.flips;
        all.storeMissing += f.storeMissing, all.fromPrevious += f.fromPrevious, all.damageHarmless += f.damageHarmless;
        for (const std::string& fault : f.faults) ADD_FAILURE() << fault;
    }
    EXPECT_EQ(all.kills, kLanes * rounds);
    // A kill between a save's two renames leaves no store to damage; most kills find one.
    EXPECT_GT(all.truncations + all.flips, all.kills / 2);
    EXPECT_GT(all.fromPrevious, all.kills / 4) << "the damage hardly ever needed the previous generation";
    std::printf("%d kills, %d truncations, %d flipped bytes (%d left the values whole), %d kills between the renames, "
                "%d restarts from the previous generation, %zu warnings\n",
                all.kills, all.truncations, all.flips, all.damageHarmless, all.storeMissing, all.fromPrevious, warnings);
}

}  // namespace
}  // namespace engine
