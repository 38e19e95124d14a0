#pragma once
// The engine log: plain, warning and error lines, to standard error, to a file, and to any
// listener (tests read what was logged through LogCapture). Debug lines skip standard error,
// so a normal run's output stays the status line.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pt {

enum class LogLevel { Info, Warning, Error, Debug };

struct LogLine {
  LogLevel level;
  std::string text;
};

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Debug(std::string_view text);
void Write(LogLevel level, std::string_view text);
// Standard error is on unless switched off (tests and benchmarks keep it quiet).
void SetStderr(bool on);
// Appends every line to path from now on; an empty path closes the file. False if it can't open.
bool OpenFile(const std::string& path);
}  // namespace Log

// Hands every line to a callback while it lives, on the thread that logs it and with the log
// held: the callback must not log.
class LogSink {
 public:
  explicit LogSink(std::function<void(LogLevel, std::string_view)> onLine);
  ~LogSink();
  LogSink(const LogSink&) = delete;
  LogSink& operator=(const LogSink&) = delete;

 private:
  std::function<void(LogLevel, std::string_view)> onLine_;
  int id_;
};

// Collects every line logged while it lives; nests.
class LogCapture {
 public:
  LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<LogLine>& Lines() const { return lines_; }
  // How many lines equal text exactly (any level, or the one given).
  int Count(std::string_view text) const;
  int Count(std::string_view text, LogLevel level) const;
  int CountLevel(LogLevel level) const;
  bool Contains(std::string_view fragment) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
  LogSink sink_;
};

}  // namespace pt
