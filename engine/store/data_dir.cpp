#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "engine/store/settings_store.h"

namespace bb {

namespace fs = std::filesystem;

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// $HOME, else the account's home from the password database (HOME can be unset under some
// service managers), else empty.
std::string home_dir() {
  std::string home = env("HOME");
  if (!home.empty()) return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(static_cast<std::size_t>(size > 0 ? size : 16384), '\0');
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return {};
}

fs::path choose(const std::optional<std::string>& override_dir) {
  if (override_dir && !override_dir->empty()) return *override_dir;
  if (std::string v = env("BLOCKBEAT_DATA_DIR"); !v.empty()) return v;
  // XDG asks to ignore a relative XDG_DATA_HOME.
  if (fs::path xdg = env("XDG_DATA_HOME"); xdg.is_absolute()) return xdg / "blockbeat";
  if (std::string home = home_dir(); !home.empty()) return fs::path(home) / ".local/share/blockbeat";
  return "blockbeat-data";  // no home at all: a folder under the working directory
}

}  // namespace

fs::path SettingsStore::data_dir(std::optional<std::string> override_dir) {
  fs::path dir = choose(override_dir);
  std::error_code ec;
  // A failure shows up when open() cannot create the store file there, and is reported then.
  fs::create_directories(dir, ec);
  return dir;
}

}  // namespace bb
