/*
 * Moves Texture pixels to and from PNG files through libpng's simplified API, where one png_image
 * carries size, format and error message from call to call.
 */
#include "engine/render/png_io.h"

#include <png.h>

#include <cstring>

namespace bb {

namespace {
void set_error(std::string* error, std::string msg) {
  if (error) *error = std::move(msg);
}
}  // namespace

bool save_png(const std::string& path, const Texture& image, std::string* error) {
  if (!image.valid()) {
    set_error(error, "cannot save " + path + ": the image is empty or its pixel data is the wrong size");
    return false;
  }
  png_image img;
  // libpng needs the struct zeroed, with only the version set, before its first call.
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(image.width);
  img.height = static_cast<png_uint_32>(image.height);
  img.format = PNG_FORMAT_RGBA;
  // Stride 0 means rows packed without padding, width x 4 bytes each.
  if (!png_image_write_to_file(&img, path.c_str(), 0, image.pixels.data(), 0, nullptr)) {
    set_error(error, "cannot save " + path + ": " + img.message);
    png_image_free(&img);
    return false;
  }
  return true;
}

std::optional<Texture> load_png(const std::string& path, std::string* error) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) {
    set_error(error, "cannot read " + path + ": " + img.message);
    png_image_free(&img);
    return std::nullopt;
  }
  // Checked before the pixels are allocated: 16384 x 16384 x 4 bytes is already 1 GiB.
  if (img.width == 0 || img.height == 0 || img.width > 16384 || img.height > 16384) {
    set_error(error, "cannot read " + path + ": image size out of range");
    png_image_free(&img);
    return std::nullopt;
  }
  // The begin call stored the file's own format; replacing it before the finish call makes libpng
  // convert to RGBA.
  img.format = PNG_FORMAT_RGBA;
  Texture t(static_cast<int>(img.width), static_cast<int>(img.height));
  if (!png_image_finish_read(&img, nullptr, t.pixels.data(), 0, nullptr)) {
    set_error(error, "cannot read " + path + ": " + img.message);
    png_image_free(&img);
    return std::nullopt;
  }
  return t;
}

}  // namespace bb
