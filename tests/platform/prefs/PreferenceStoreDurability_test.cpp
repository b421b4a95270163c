// Kills a process that saves in a loop at random instants and checks that every save it leaves
// behind is whole: the old state or the new one, never a mix, never a file the store rejects.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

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
// a loaded CI box). Between fork and exec only async-signal-safe calls are allowed, hence the raw
// dup2 and _exit.
pid_t StartCrasher(const fs::path& folder) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        ::dup2(ready[1], STDOUT_FILENO);
        ::execl(DYESHOP_PREFS_CRASHER, DYESHOP_PREFS_CRASHER, folder.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    char c = 0;
    while (pid > 0 && ::read(ready[0], &c, 1) == 1 && c != '\n') {
    }
    ::close(ready[0]);  // the crasher writes nothing more, so a closed pipe never blocks it
    return pid;
}

bool HasCorruptCopy(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".corrupt") != std::string::npos) return true;
    return false;
}

// Removes the folder however the test ends; a failed ASSERT returns early.
struct ScratchFolder {
    fs::path path = fs::temp_directory_path() / ("dyeshop-prefs-crash-" + std::to_string(::getpid()));
    ScratchFolder() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

TEST(PreferenceStoreDurability, SavesSurviveBeingKilledAtAnyInstant) {
    const ScratchFolder scratch;
    const fs::path& folder = scratch.path;
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayUs(0, 15000);
    LogCapture log;
    int32_t last = 0;

    constexpr int kRounds = 300;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t pid = StartCrasher(folder);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the crasher exited by itself, status " << status;

        PreferenceStore store(folder);
        ASSERT_FALSE(store.MovedAside()) << "a killed save left a file the store could not read";
        ASSERT_FALSE(HasCorruptCopy(folder));
        const int32_t a = store.GetInt("a");
        ASSERT_EQ(store.GetInt("b"), a);
        ASSERT_EQ(store.GetInt("c"), static_cast<int32_t>(int64_t{a} * 7 % 100003));
        ASSERT_GE(a, last) << "a save went backwards";
        last = a;
    }
    EXPECT_GT(last, kRounds / 10) << "the crasher hardly ever got a save through; the test proved little";
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace engine
