/*
 * Replaces the program's global operator new and delete so that heap allocations can be counted
 * and tallied by where the frame was. Every form of new passes through note(), which files the
 * allocation in a fixed table, and then takes its memory from the C heap. Call start() and stop()
 * on the same thread, since the counting flag is per thread, and report() after stop(), because
 * the strings it builds allocate too.
 */
#include "counting_new.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/behaviour.h"
#include "engine/core/frame_trace.h"
#include "engine/core/object.h"
#include "engine/core/system.h"

namespace bb::bench::counting_new {
namespace {

// One row of the tally. The object's name is copied, cut to 47 characters, so the row does not
// depend on the object still existing when the report is made.
struct Kept {
  const char* phase;
  const char* behaviour_type;  // mangled, from typeid: static storage
  const char* system_type;
  char object[48];
  std::size_t size;   // of the first allocation there
  std::size_t times;
  std::size_t bytes;
};

constexpr std::size_t kKept = 256;  // distinct places (phase, behaviour or system type)
thread_local bool counting = false;  // only the thread that started counts
// Set while note() works: an allocation made by filling in a row returns at once, uncounted,
// instead of recursing.
thread_local bool inside = false;
// Plain, unlocked globals: note() touches them only on a thread whose `counting` is set, so two
// threads must not count at once.
std::size_t count = 0;
Kept kept[kKept];
std::size_t kept_count = 0;

void note(std::size_t size) {
  if (!counting || inside) return;
  inside = true;
  ++count;
  const frame_trace::Where& w = frame_trace::now;
  const char* behaviour = w.behaviour ? typeid(*w.behaviour).name() : nullptr;
  const char* system = w.system ? typeid(*w.system).name() : nullptr;
  std::size_t i = 0;
  // Places are matched by pointer, not by text, which keeps the search cheap and free of
  // allocations.
  while (i < kept_count && !(kept[i].phase == w.phase && kept[i].behaviour_type == behaviour &&
                             kept[i].system_type == system))
    ++i;
  // With all 256 rows taken, a new place gets none: it still raises `count`, so the total can
  // exceed the sum of the reported rows.
  if (i == kept_count && kept_count < kKept) {
    Kept& k = kept[kept_count++];
    // Times and bytes start at zero because the shared line below adds this first allocation: 32
    // bytes, then 16, gives 2 times and 48 bytes.
    k = {w.phase, behaviour, system, {}, size, 0, 0};
    if (w.behaviour) std::snprintf(k.object, sizeof k.object, "%s", w.behaviour->object().name().c_str());
  }
  if (i < kept_count) ++kept[i].times, kept[i].bytes += size;
  inside = false;
}

// Falls back to the mangled name when demangling fails. The demangler's buffer comes from malloc,
// hence the free.
std::string demangle(const char* name) {
  int status = 0;
  char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string out = status == 0 && d ? d : name;
  std::free(d);
  return out;
}

void* allocate(std::size_t size) {
  note(size);
  // malloc(0) may return null, which would look like a failure, so an empty request takes one
  // byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* allocate_aligned(std::size_t size, std::align_val_t align) {
  note(size);
  const std::size_t a = static_cast<std::size_t>(align);
  // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at
  // 64 become 128.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

}  // namespace

void start() {
  count = 0;
  kept_count = 0;
  counting = true;
}

std::size_t stop() {
  counting = false;
  return count;
}

std::string report() {
  std::string out;
  for (std::size_t i = 0; i < kept_count; ++i) {
    const Kept& k = kept[i];
    out += "  " + std::to_string(k.times) + "x in phase \"" + k.phase + "\"";
    if (k.behaviour_type) out += ", behaviour " + demangle(k.behaviour_type) + " (first on \"" + k.object + "\")";
    if (k.system_type) out += ", system " + demangle(k.system_type);
    out += ", " + std::to_string(k.bytes) + " bytes in all\n";
  }
  return out;
}

}  // namespace bb::bench::counting_new

void* operator new(std::size_t size) { return bb::bench::counting_new::allocate(size); }
void* operator new[](std::size_t size) { return bb::bench::counting_new::allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return bb::bench::counting_new::allocate_aligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return bb::bench::counting_new::allocate_aligned(size, a); }
// The nothrow forms turn bad_alloc into null; the attempt has been counted by then.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return bb::bench::counting_new::allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return bb::bench::counting_new::allocate(size);
  } catch (...) {
    return nullptr;
  }
}
// Memory from malloc and aligned_alloc is released by free alike, so every form of delete is the
// same.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
