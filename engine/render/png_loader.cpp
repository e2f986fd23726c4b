// libpng is loaded the first time a PNG is read or written (a screenshot, a pixel check), not
// when the program starts: a headless run that takes no screenshot does without it and zlib.
// Each libpng function png_io.cpp calls is defined here (engine/core/lazy_library.h). When the
// library cannot be loaded each call fails as libpng reports a failure, with the reason in the
// image's message.
#include <png.h>

#include <cstdio>

#include "engine/core/lazy_library.h"

namespace {

constinit bb::LazyLibrary g_png("libpng16.so.16");

int unloaded(png_imagep image) {
  if (image) {
    image->warning_or_error = PNG_IMAGE_ERROR;
    std::snprintf(image->message, sizeof image->message, "cannot load libpng16.so.16");
  }
  return 0;
}

}  // namespace

extern "C" {

BB_LAZY_FORWARD(g_png, int, png_image_begin_read_from_file, (png_imagep image, const char* file_name),
                (image, file_name), unloaded(image))
BB_LAZY_FORWARD(g_png, int, png_image_finish_read,
                (png_imagep image, png_const_colorp background, void* buffer, png_int_32 row_stride, void* colormap),
                (image, background, buffer, row_stride, colormap), unloaded(image))
BB_LAZY_FORWARD(g_png, void, png_image_free, (png_imagep image), (image), )
BB_LAZY_FORWARD(g_png, int, png_image_write_to_file,
                (png_imagep image, const char* file, int convert_to_8bit, const void* buffer, png_int_32 row_stride,
                 const void* colormap),
                (image, file, convert_to_8bit, buffer, row_stride, colormap), unloaded(image))

}  // extern "C"
