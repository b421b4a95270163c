// The engine log: plain lines, each tagged with the module that wrote it.
//
// The log is process-wide, like stderr: every module writes through it and nothing reads it back
// except tests, which capture it with LogCapture. Lines go to stderr unless a sink is installed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string module;
    std::string message;
};

using LogSink = std::function<void(const LogLine&)>;

// Writes one line. `module` names the writer ("prefs", "haptics", "scene").
void Log(LogLevel level, std::string_view module, std::string_view message);
inline void LogInfo(std::string_view module, std::string_view message) { Log(LogLevel::Info, module, message); }
inline void LogWarning(std::string_view module, std::string_view message) { Log(LogLevel::Warning, module, message); }
inline void LogError(std::string_view module, std::string_view message) { Log(LogLevel::Error, module, message); }

// Replaces the sink (an empty function restores stderr). Returns the previous sink.
LogSink SetLogSink(LogSink sink);

// Silences informational lines on stderr (warnings and errors still show). The headless runner
// uses it so a demo's output stays readable.
void SetLogQuiet(bool quiet);

// Collects every line written while it lives; restores the previous sink on destruction.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    // Lines whose message contains `fragment`.
    size_t Count(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    LogSink previous_;
};

}  // namespace engine
