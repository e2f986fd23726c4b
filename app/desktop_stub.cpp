/*
 * Stands in for the desktop window: each request fails with a message.
 */
#include "app/desktop.h"

namespace bb::app {

std::unique_ptr<Platform> make_desktop_platform(const Options&, std::string& error) {
  error = "this build has no desktop window yet";
  return nullptr;
}

}  // namespace bb::app
