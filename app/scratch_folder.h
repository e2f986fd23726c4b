#pragma once
// A settings folder of its own for one autopilot run, removed afterwards (empty path when the
// system gives no temporary folder, or when the run has a folder of its own and needs none).

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace bb::app {

class ScratchFolder {
 public:
  explicit ScratchFolder(bool needed = true) {
    if (!needed) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "blockbeat-autopilot-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) path_ = made;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace bb::app
