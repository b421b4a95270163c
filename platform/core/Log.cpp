/*
 * Sends each line to the installed sink or, without one, to stderr as "[module] level: message".
 * The sink and the quiet flag are function-local statics built on first use, so logging works even
 * during static initialisation. LogCapture installs its own sink and puts the previous one back,
 * so nested captures must end in reverse order.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace engine {
namespace {

LogSink& Sink() {
    static LogSink sink;
    return sink;
}

bool& Quiet() {
    static bool quiet = false;
    return quiet;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace

void Log(LogLevel level, std::string_view module, std::string_view message) {
    if (Sink()) {
        Sink()(LogLine{level, std::string(module), std::string(message)});
        return;
    }
    // Quiet is consulted only after the sink, so a capture still receives informational lines.
    if (level == LogLevel::Info && Quiet()) return;
    std::fprintf(stderr, "[%.*s] %s: %.*s\n", static_cast<int>(module.size()), module.data(), LevelName(level),
                 static_cast<int>(message.size()), message.data());
}

LogSink SetLogSink(LogSink sink) {
    LogSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

void SetLogQuiet(bool quiet) { Quiet() = quiet; }

LogCapture::LogCapture() {
    previous_ = SetLogSink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { SetLogSink(std::move(previous_)); }

size_t LogCapture::Count(std::string_view fragment) const {
    size_t n = 0;
    for (const auto& line : lines_)
        if (line.message.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
