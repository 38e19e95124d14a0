#pragma once
// Analytics events as JSON lines appended to a file, one write per event, so a killed process
// leaves every reported event behind and the file stays valid line by line.

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace pt {

class AnalyticsLog {
 public:
  // Opens path for appending (creating its folder); an empty path records nothing. A last line
  // torn by a crash mid-write is cut off first.
  explicit AnalyticsLog(std::string path);
  ~AnalyticsLog();
  AnalyticsLog(const AnalyticsLog&) = delete;
  AnalyticsLog& operator=(const AnalyticsLog&) = delete;

  // Appends {"time": ISO 8601 UTC, "event": event, "arguments": arguments} and a newline.
  void Append(std::string_view event, const nlohmann::json& arguments);

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace pt
