/*
 * Sends each log line to standard error, an optional file and the registered listeners, in that
 * order and under one process-wide mutex. The level functions are thin wrappers round Write, which
 * does the work. A listener registers a pointer to its own callback when built and removes it by
 * id when destroyed.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace pt {
namespace {

struct LogState {
  std::mutex mutex;
  bool toStderr = true;
  FILE* file = nullptr;
  // Each pointer leads to the onLine_ of a living LogSink, so an entry must go before its sink
  // does.
  std::vector<std::pair<int, std::function<void(LogLevel, std::string_view)>*>> sinks;
  int nextId = 1;
};

LogState& State() {
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning:
      return "warning: ";
    case LogLevel::Error:
      return "error: ";
    default:
      return "";
  }
}

}  // namespace

namespace Log {

void Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.toStderr && level != LogLevel::Debug)
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), int(text.size()), text.data());
  if (s.file) {
    std::fprintf(s.file, "%s%.*s\n", Prefix(level), int(text.size()), text.data());
    // Flushing every line means a later crash loses none of the lines before it.
    std::fflush(s.file);
  }
  // The mutex is still held and isn't recursive, so a callback must not create or destroy a
  // LogSink either.
  for (auto& [id, onLine] : s.sinks) (*onLine)(level, text);
}

void Info(std::string_view text) {
  Write(LogLevel::Info, text);
}
void Warning(std::string_view text) {
  Write(LogLevel::Warning, text);
}
void Error(std::string_view text) {
  Write(LogLevel::Error, text);
}
void Debug(std::string_view text) {
  Write(LogLevel::Debug, text);
}

void SetStderr(bool on) {
  std::lock_guard lock(State().mutex);
  State().toStderr = on;
}

bool OpenFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  if (path.empty()) return true;
  // The previous file is already closed, so a failed open leaves file logging off.
  s.file = std::fopen(path.c_str(), "a");
  return s.file != nullptr;
}

}  // namespace Log

LogSink::LogSink(std::function<void(LogLevel, std::string_view)> onLine)
    : onLine_(std::move(onLine)) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  id_ = s.nextId++;
  s.sinks.push_back({id_, &onLine_});
}

LogSink::~LogSink() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Taking the lock first waits out a Write on another thread that may be calling onLine_.
  std::erase_if(s.sinks, [this](auto& c) { return c.first == id_; });
}

// lines_ is declared before sink_, so it exists before the first callback and outlives the last.
LogCapture::LogCapture()
    : sink_([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
      }) {}

int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const LogLine& l : lines_) n += l.text == text;
  return n;
}

int LogCapture::Count(std::string_view text, LogLevel level) const {
  int n = 0;
  for (const LogLine& l : lines_) n += l.text == text && l.level == level;
  return n;
}

int LogCapture::CountLevel(LogLevel level) const {
  int n = 0;
  for (const LogLine& l : lines_) n += l.level == level;
  return n;
}

bool LogCapture::Contains(std::string_view fragment) const {
  for (const LogLine& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace pt
