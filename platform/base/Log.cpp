#include "platform/base/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/base/SafeText.h"

namespace kestrel::platform {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<LogCapture*> captures;
  LogSink sink;
};

LogState& State() {
  static LogState* state = new LogState();  // never destroyed: logging may happen during exit
  return *state;
}

std::atomic<bool> g_echo{true};
std::atomic<LogLevel> g_echoLevel{LogLevel::Info};

}  // namespace

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

namespace {

// Plain printable ASCII (with line breaks and tabs) is shown as it is; anything else may hide
// control bytes or direction overrides and goes through the escaping. Most lines are plain, and
// checking first keeps them free of a copy (the fight logs while it runs).
bool NeedsEscaping(std::string_view text) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && b != '\n' && b != '\t') || b >= 0x7f)
      return true;
  }
  return false;
}

}  // namespace

void Log(LogLevel level, std::string_view raw) {
  // Lines often quote what a file or server held; its control bytes must not reach a terminal.
  std::string escaped;
  if (NeedsEscaping(raw))
    escaped = EscapeForDisplay(raw, /*keepLineBreaks=*/true);
  const std::string_view text = escaped.empty() ? raw : std::string_view(escaped);
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  if (g_echo.load(std::memory_order_relaxed) &&
      level >= g_echoLevel.load(std::memory_order_relaxed)) {
    std::string_view name = LogLevelName(level);
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(name.size()), name.data(),
                 static_cast<int>(text.size()), text.data());
  }
  if (state.sink)
    state.sink(level, text);
  for (LogCapture* capture : state.captures) {
    capture->lines_.push_back(LogLine{level, std::string(text)});
  }
}

void LogDebug(std::string_view text) {
  Log(LogLevel::Debug, text);
}
void LogInfo(std::string_view text) {
  Log(LogLevel::Info, text);
}
void LogWarning(std::string_view text) {
  Log(LogLevel::Warning, text);
}
void LogError(std::string_view text) {
  Log(LogLevel::Error, text);
}

void SetLogEcho(bool echo) {
  g_echo.store(echo, std::memory_order_relaxed);
}
bool LogEcho() {
  return g_echo.load(std::memory_order_relaxed);
}

void SetLogEchoLevel(LogLevel least) {
  g_echoLevel.store(least, std::memory_order_relaxed);
}
LogLevel LogEchoLevel() {
  return g_echoLevel.load(std::memory_order_relaxed);
}

void SetLogSink(LogSink sink) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.sink = std::move(sink);
}

LogCapture::LogCapture() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.captures.push_back(this);
}

LogCapture::~LogCapture() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  // Removal goes by address, so captures may be destroyed in any order.
  std::erase(state.captures, this);
}

bool LogCapture::Contains(std::string_view substring) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
    return line.text.find(substring) != std::string::npos;
  });
}

bool LogCapture::Contains(LogLevel level, std::string_view substring) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
    return line.level == level && line.text.find(substring) != std::string::npos;
  });
}

int LogCapture::Count(LogLevel level) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [&](const LogLine& line) { return line.level == level; }));
}

void LogCapture::Clear() {
  lines_.clear();
}

}  // namespace kestrel::platform
