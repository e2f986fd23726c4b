#pragma once
// OpenGL ES is loaded the first time one of its functions is called, not when the program starts
// (gl_loader.cpp): a headless run, which never draws, does without it.
#include <string>

namespace bb {

/// Loads libGLESv2 if it is not loaded yet. False when it cannot be loaded, with the reason in
/// *why_not; every GL call then does nothing and returns 0.
bool load_gles(std::string* why_not);

}  // namespace bb
