// libpng is loaded the first time a PNG is read or written (a screenshot, a pixel check), not
// when the program starts: a headless run that takes no screenshot does without it and zlib.
// As with SDL and GL (sdl_loader.cpp, gl_loader.cpp): each libpng function png_io.cpp calls is
// defined here with libpng's own declaration and calls the library's own, found once. When the
// library cannot be loaded each call fails as libpng reports a failure, with the reason in the
// image's message.
#include <dlfcn.h>
#include <png.h>

#include <cstdio>

namespace {

constexpr const char* kLibrary = "libpng16.so.16";

void* library() {
  static void* const handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  return handle;
}

void* find(const char* name) {
  void* handle = library();
  return handle ? dlsym(handle, name) : nullptr;
}

int unloaded(png_imagep image) {
  if (image) {
    image->warning_or_error = PNG_IMAGE_ERROR;
    std::snprintf(image->message, sizeof image->message, "cannot load %s", kLibrary);
  }
  return 0;
}

// The library's own function `name` as a pointer of the declared type, found once.
#define BB_REAL(name)                                                     \
  static const auto real = reinterpret_cast<decltype(&name)>(find(#name)); \
  if (!real)

}  // namespace

extern "C" {

int png_image_begin_read_from_file(png_imagep image, const char* file_name) {
  BB_REAL(png_image_begin_read_from_file) return unloaded(image);
  return real(image, file_name);
}
int png_image_finish_read(png_imagep image, png_const_colorp background, void* buffer, png_int_32 row_stride,
                          void* colormap) {
  BB_REAL(png_image_finish_read) return unloaded(image);
  return real(image, background, buffer, row_stride, colormap);
}
void png_image_free(png_imagep image) {
  BB_REAL(png_image_free) return;
  real(image);
}
int png_image_write_to_file(png_imagep image, const char* file, int convert_to_8bit, const void* buffer,
                            png_int_32 row_stride, const void* colormap) {
  BB_REAL(png_image_write_to_file) return unloaded(image);
  return real(image, file, convert_to_8bit, buffer, row_stride, colormap);
}

}  // extern "C"
