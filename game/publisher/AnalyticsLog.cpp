/*
 * Writes analytics events to a descriptor held open for the object's life. The constructor creates
 * the folder, opens the file and trims an incomplete last line, so that the next event starts on a
 * line of its own. Append then serializes one event and writes it out. A descriptor of -1 means
 * recording is off, whether through an empty path or a failed open, and Append then does nothing.
 */
#include "game/publisher/AnalyticsLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"

namespace pt {
namespace {

std::string NowUtc() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // The remainder is the part below one second, 0 to 999, which strftime cannot print; it is
  // appended over strftime's terminator.
  auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + n, sizeof text - n, ".%03dZ", int(millis.count()));
  return text;
}

// Cuts the file back to its last newline: a line without one was torn by a kill mid-write.
void CutTornTail(int fd, const std::string& path) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || info.st_size == 0) return;
  off_t end = info.st_size;
  char buffer[4096];
  // Searches backwards in blocks, so a long log costs little: a file of 10000 bytes is read from
  // 5904, then from 1808, then from 0, stopping at the first newline found.
  while (end > 0) {
    off_t begin = end > off_t(sizeof buffer) ? end - off_t(sizeof buffer) : 0;
    ssize_t n = pread(fd, buffer, size_t(end - begin), begin);
    if (n <= 0) return;
    for (ssize_t i = n - 1; i >= 0; --i) {
      if (buffer[i] != '\n') continue;
      // This is the length up to and including the newline; when it equals the file size, the last
      // line is complete and nothing is cut.
      off_t keep = begin + i + 1;
      if (keep == info.st_size) return;
      if (ftruncate(fd, keep) == 0) {
        Log::Warning("analytics: cut a torn last line from " + path);
      }
      return;
    }
    end = begin;
  }
  // No newline anywhere means the whole file is one unfinished line, so it is emptied.
  if (ftruncate(fd, 0) == 0) Log::Warning("analytics: cut a torn last line from " + path);
}

}  // namespace

AnalyticsLog::AnalyticsLog(std::string path) : path_(std::move(path)) {
  if (path_.empty()) return;
  std::error_code ec;
  auto folder = std::filesystem::path(path_).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  // Reading is needed for the tail check, and append mode places writes at the current end, even
  // after the cut.
  fd_ = open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    Log::Error("analytics: cannot open " + path_ + ": " + std::strerror(errno));
    return;
  }
  CutTornTail(fd_, path_);
}

AnalyticsLog::~AnalyticsLog() {
  if (fd_ >= 0) close(fd_);
}

void AnalyticsLog::Append(std::string_view event, const nlohmann::json& arguments) {
  if (fd_ < 0) return;
  // Serialized without indentation, the event fits one line, since JSON escapes newlines inside
  // strings. Invalid UTF-8 is replaced; the default handler would throw.
  nlohmann::json line = {{"time", NowUtc()}, {"event", event}, {"arguments", arguments}};
  // One write per line: appends from a single write never interleave, and what the kernel
  // took survives the process.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    // A write may take only part of the text, so the loop goes on from the first unwritten byte
    // and retries after a signal. Other failures drop the rest of the event.
    ssize_t n = write(fd_, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Log::Error("analytics: cannot write to " + path_ + ": " + std::strerror(errno));
      return;
    }
    data += n;
    left -= size_t(n);
  }
}

}  // namespace pt
