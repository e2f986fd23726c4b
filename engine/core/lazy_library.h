#pragma once
// A shared library loaded the first time one of its functions is called, not when the program
// starts (docs/engine.md, "Window, GL and sound libraries loaded when used"). A loader defines
// each function the game calls under the library's own name with BB_LAZY_FORWARD; the program
// links no such library, so nothing else exports these names, and the library's own functions
// are found on its handle (dlsym), never these definitions again.
#include <dlfcn.h>

#include <mutex>
#include <string>

namespace bb {

class LazyLibrary {
 public:
  /// `file`: the library's soname, opened with `mode` (by default its own symbols kept to itself).
  constexpr explicit LazyLibrary(const char* file, int mode = RTLD_NOW | RTLD_LOCAL) : file_(file), mode_(mode) {}

  /// The handle, the library loaded at the first call; nullptr when it cannot be loaded.
  void* handle() {
    std::call_once(once_, [this] {
      handle_ = dlopen(file_, mode_);
      if (!handle_) {
        const char* why = dlerror();
        error_ = std::string("cannot load ") + file_ + (why ? std::string(": ") + why : std::string());
      }
    });
    return handle_;
  }
  /// Why the library could not be loaded (empty when it could).
  const std::string& error() {
    handle();
    return error_;
  }
  /// Why loading failed, when it was tried and failed; empty otherwise. Never loads the library.
  const std::string& failure() const { return error_; }
  /// The library's own function `name`, or nullptr.
  void* find(const char* name) {
    void* h = handle();
    return h ? dlsym(h, name) : nullptr;
  }

 private:
  const char* file_;
  int mode_;
  std::once_flag once_;
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace bb

// Defines `ret name params`, as the library's header declares it (the compiler checks that they
// agree), to call the library's own function with `args`, found once; when the library or the
// function cannot be had it returns `fallback` (empty for a void function).
#define BB_LAZY_FORWARD(lib, ret, name, params, args, fallback)                    \
  ret name params {                                                                \
    static const auto real = reinterpret_cast<decltype(&name)>((lib).find(#name)); \
    if (!real) return fallback;                                                    \
    return real args;                                                              \
  }
