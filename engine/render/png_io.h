#pragma once
// PNG files through libpng: screenshots out, images in (for tests and tools).

#include <optional>
#include <string>

#include "engine/render/texture.h"

namespace bb {

/// Writes texture pixels (top row first) as an 8-bit RGBA PNG. Returns false and sets *error
/// (when given) if the texture is not valid or the file cannot be written.
bool save_png(const std::string& path, const Texture& image, std::string* error = nullptr);

/// Reads a PNG of any colour type as RGBA8, top row first. Returns nothing and sets *error
/// (when given) if the file is missing or not a readable PNG.
std::optional<Texture> load_png(const std::string& path, std::string* error = nullptr);

}  // namespace bb
