#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::platform {

// Ordered least to most severe: the echo shows a level and everything above it.
enum class LogLevel { Debug, Info, Warning, Error };

// "debug", "info", "warning" or "error".
std::string_view LogLevelName(LogLevel level);

void Log(LogLevel level, std::string_view text);
// Per-frame and per-shot detail: echoed only when a person asks for everything.
void LogDebug(std::string_view text);
void LogInfo(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);

// The default sink writes "[info] text" (and so on) to stderr. Tests that expect noisy paths
// turn the echo off; captures still record.
void SetLogEcho(bool echo);
bool LogEcho();

// The least severe level the echo writes; Info unless changed. Sinks and captures see every line.
void SetLogEchoLevel(LogLevel least);
LogLevel LogEchoLevel();

// An extra destination for every line (a log file, the desktop console). Empty removes it.
using LogSink = std::function<void(LogLevel, std::string_view)>;
void SetLogSink(LogSink sink);

struct LogLine {
  LogLevel level;
  std::string text;
};

// While alive, records every line logged from any thread. Captures nest: an inner capture
// does not hide lines from an outer one.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  bool Contains(std::string_view substring) const;
  bool Contains(LogLevel level, std::string_view substring) const;
  int Count(LogLevel level) const;
  void Clear();

 private:
  friend void Log(LogLevel, std::string_view);
  std::vector<LogLine> lines_;
};

}  // namespace kestrel::platform
