/*
 * Runs a table of flag and environment combinations through SettingsStore::data_dir and checks
 * which folder comes back and that it exists. Each case has its own temp folder, and scoped guards
 * set the variables before the call and restore them when the case ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/store/settings_store.h"
#include "tests/store/store_test_support.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for one scope.
class EnvVar {
 public:
  EnvVar(const char* name, const std::optional<std::string>& value) : name_(name) {
    // Copied before the change, since setenv or unsetenv may invalidate the pointer getenv
    // returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  // Not a copy: the string must outlive this object, as the literals used here do.
  const char* name_;
  std::optional<std::string> old_;
};

struct DirCase {
  const char* name;
  std::optional<std::string> flag, env, xdg, home;  // relative to the temp folder unless absolute
  std::string expected;
};

TEST(SettingsStoreDataDir, PrecedenceFlagEnvXdgHome) {
  using std::nullopt;
  const DirCase cases[] = {
      {"flag wins", "flag", "env", "/xdg", "home", "flag"},
      {"env next", nullopt, "env", "/xdg", "home", "env"},
      {"empty flag is no flag", "", "env", nullopt, "home", "env"},
      {"empty env is unset", nullopt, "", "/xdg", "home", "xdg/blockbeat"},
      {"xdg next", nullopt, nullopt, "/xdg", "home", "xdg/blockbeat"},
      {"relative xdg is ignored", nullopt, nullopt, "relative/xdg", "home", "home/.local/share/blockbeat"},
      {"home last", nullopt, nullopt, nullopt, "home", "home/.local/share/blockbeat"},
      {"flag creates parents", "deep/er/flag", nullopt, nullopt, "home", "deep/er/flag"},
  };
  for (const DirCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    // "/xdg" stands for an absolute path inside the temp folder; "relative/xdg" stays relative.
    auto place = [&](const std::optional<std::string>& v) -> std::optional<std::string> {
      // An empty value stays empty; joined to the temp folder it would become a real path and the
      // empty cases would test nothing.
      if (!v || v->empty() || v->rfind("relative", 0) == 0) return v;
      // The leading slash goes because joining an absolute path would discard the temp folder:
      // "/xdg" becomes xdg inside it.
      return (dir.path() / (v->front() == '/' ? v->substr(1) : *v)).string();
    };
    EnvVar env("BLOCKBEAT_DATA_DIR", place(c.env));
    EnvVar xdg("XDG_DATA_HOME", place(c.xdg));
    EnvVar home("HOME", place(c.home));
    const fs::path got = SettingsStore::data_dir(place(c.flag));
    EXPECT_EQ(got, dir.path() / c.expected);
    EXPECT_TRUE(fs::is_directory(got));
    // Looked up from the working directory, where a relative path would have been created.
    EXPECT_FALSE(fs::exists("relative")) << "a relative XDG_DATA_HOME was used";
  }
}

}  // namespace
}  // namespace bb
