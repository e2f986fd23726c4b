#pragma once
#include <memory>
#include <string>

#include "app/driver.h"

namespace bb::app {

/// The desktop window platform, or nullptr with `error` set when no window can be opened.
std::unique_ptr<Platform> make_desktop_platform(const Options& options, std::string& error);

}  // namespace bb::app
