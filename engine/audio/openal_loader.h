#pragma once
// OpenAL Soft is loaded when a device is first opened, not when the program starts
// (openal_loader.cpp): a headless run, which never opens one, does without it and the libraries
// it brings.
#include <string>

namespace bb {

/// Loads OpenAL Soft if it is not loaded yet. False when it cannot be loaded, with the reason in
/// *why_not; every OpenAL call then fails as OpenAL reports a failure.
bool load_openal(std::string* why_not);

}  // namespace bb
