// A board site in a temporary directory, written by bbssetup's own writer
// with the sample screens copied in; the test works inside it and it is
// gone afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace doubles {

struct SiteOptions {
  int maxMessages = 20;
  int maxLines = 20;
  int maxUsers = 20;
  int newUserLevel = 10;
  int maxMinutes = 0;  // 0: no time limit
  std::vector<std::pair<std::string, int>> conferences{{"General", 10}, {"Sysops", 5000}};
};

class TemporarySite {
 public:
  explicit TemporarySite(const SiteOptions& options = {});
  ~TemporarySite();
  TemporarySite(const TemporarySite&) = delete;
  TemporarySite& operator=(const TemporarySite&) = delete;

  const std::filesystem::path& Directory() const { return directory_; }
  // The bytes of a file of the data directory ("" when it is missing).
  std::string Read(const std::string& name) const;
  void Write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path directory_;
  std::filesystem::path saved_;
};

}  // namespace doubles
