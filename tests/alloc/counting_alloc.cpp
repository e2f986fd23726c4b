/*
 * Replaces the program's allocation functions so that each request passes through note() before
 * the memory is taken from glibc's own allocator or, in a sanitizer build, from the sanitizer's.
 * While counting is on, note() adds the request to a total and to a fixed table keyed by phase,
 * behaviour type, system type and, on demand, call stack. start() clears both, stop() ends the
 * counting and has to run on the same thread, and report() then turns the table into text. The
 * table has no lock, so one thread at a time may count. Frees are passed on uncounted.
 */
#include "counting_alloc.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/behaviour.h"
#include "engine/core/frame_trace.h"
#include "engine/core/object.h"
#include "engine/core/system.h"

#if defined(__SANITIZE_ADDRESS__)
#define BB_COUNT_C_HEAP 0
#else
#define BB_COUNT_C_HEAP 1
extern "C" {
// glibc's allocator under its internal names. The replacements at the end must call these, since
// calling malloc from there would lead back into themselves.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}
#endif

namespace bb::counting_alloc {
namespace {

// Deeper frames are cut off, so stacks that agree in their innermost 24 frames count as one place.
constexpr int kDepth = 24;

struct Place {
  // Compared by address in note(), not by text.
  const char* phase;
  const char* behaviour_type;  // mangled, from typeid: static storage
  const char* system_type;
  // A copy, since the object may be gone by the time of the report; longer names are cut to 47
  // characters.
  char object[48];
  std::size_t times;
  std::size_t bytes;
  void* stack[kDepth];
  int depth;
};

// Once the table is full, allocations from new places still raise the total but are missing from
// the report.
constexpr std::size_t kPlaces = 4096;
thread_local bool counting = false;  // only the thread that started counts
// Set while note() works, so that an allocation made by its own calls, such as backtrace(), is
// neither counted nor sent round in an endless recursion.
thread_local bool inside = false;
bool keep_stacks = false;
std::size_t count = 0;
// Static storage, so that recording a place needs no heap.
Place places[kPlaces];
std::size_t place_count = 0;

void note(std::size_t size) {
  if (!counting || inside) return;
  inside = true;
  ++count;
  const frame_trace::Where& w = frame_trace::now;
  const char* behaviour = w.behaviour ? typeid(*w.behaviour).name() : nullptr;
  const char* system = w.system ? typeid(*w.system).name() : nullptr;
  // With stacks, each distinct call stack is a place of its own.
  void* stack[kDepth];
  // Without stacks the depth is 0; the comparison below then covers no bytes and always matches,
  // which leaves phase and types to tell places apart.
  const int depth = keep_stacks ? backtrace(stack, kDepth) : 0;
  std::size_t i = 0;
  while (i < place_count && !(places[i].phase == w.phase && places[i].behaviour_type == behaviour &&
                              places[i].system_type == system && places[i].depth == depth &&
                              std::memcmp(places[i].stack, stack, sizeof(void*) * depth) == 0))
    ++i;
  if (i == place_count && place_count < kPlaces) {
    Place& p = places[place_count++];
    p = {w.phase, behaviour, system, {}, 0, 0, {}, depth};
    if (w.behaviour) std::snprintf(p.object, sizeof p.object, "%s", w.behaviour->object().name().c_str());
    std::memcpy(p.stack, stack, sizeof(void*) * depth);
  }
  // A place just added passes this test too: with 3 places, i is 3 and the count has become 4.
  // With a full table i equals the count, and nothing is tallied.
  if (i < place_count) ++places[i].times, places[i].bytes += size;
  inside = false;
}

std::string demangle(const char* name) {
  int status = 0;
  char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string out = status == 0 && d ? d : name;
  std::free(d);
  return out;
}

// Names the function and the offset into it when a symbol is known, otherwise the file and the
// offset from its load address. If dladdr() finds nothing, info stays zeroed, and the line reads
// "?" with the plain address. The limit of 300 characters on the name leaves room in the buffer
// for the offset and the newline.
std::string frame_line(void* address) {
  Dl_info info{};
  char line[512];
  if (dladdr(address, &info) && info.dli_sname) {
    const auto offset = static_cast<char*>(address) - static_cast<char*>(info.dli_saddr);
    std::snprintf(line, sizeof line, "      %.300s+0x%tx\n", demangle(info.dli_sname).c_str(), offset);
  } else {
    const char* file = info.dli_fname ? info.dli_fname : "?";
    const auto offset = static_cast<char*>(address) - static_cast<char*>(info.dli_fbase);
    std::snprintf(line, sizeof line, "      %s+0x%tx\n", file, offset);
  }
  return line;
}

// Goes round the replaced malloc, which would count a request from operator new a second time.
void* raw_malloc(std::size_t size) {
#if BB_COUNT_C_HEAP
  return __libc_malloc(size);
#else
  return std::malloc(size);
#endif
}

void raw_free(void* p) {
#if BB_COUNT_C_HEAP
  __libc_free(p);
#else
  std::free(p);
#endif
}

void* new_block(std::size_t size) {
  note(size);
  // operator new must return a real pointer even for size 0, while malloc(0) may return null, so
  // one byte is asked for.
  if (void* p = raw_malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* new_aligned(std::size_t size, std::align_val_t align) {
  note(size);
  const std::size_t a = static_cast<std::size_t>(align);
#if BB_COUNT_C_HEAP
  void* p = __libc_memalign(a, size ? size : 1);
#else
  // Rounds the size up to a multiple of the alignment, as aligned_alloc expects: 40 bytes at
  // alignment 32 become 71 / 32 * 32 = 64.
  void* p = std::aligned_alloc(a, (size + a - 1) / a * a);
#endif
  if (p) return p;
  throw std::bad_alloc();
}

}  // namespace

bool counts_c_heap() { return BB_COUNT_C_HEAP != 0; }

void start(bool stacks) {
  count = 0;
  place_count = 0;
  keep_stacks = stacks;
  if (stacks) {
    void* warm[1];
    backtrace(warm, 1);  // loads the unwinder now, not inside the first counted allocation
  }
  // Comes last, so that nothing done by the preparation above is counted.
  counting = true;
}

std::size_t stop() {
  counting = false;
  return count;
}

// Call this after stop(): the strings built here allocate, and with counting on they would change
// the table while it is being read.
std::string report() {
  std::string out;
  for (std::size_t i = 0; i < place_count; ++i) {
    const Place& p = places[i];
    out += "  " + std::to_string(p.times) + "x in phase \"" + p.phase + "\"";
    if (p.behaviour_type) out += ", behaviour " + demangle(p.behaviour_type) + " (first on \"" + p.object + "\")";
    if (p.system_type) out += ", system " + demangle(p.system_type);
    out += ", " + std::to_string(p.bytes) + " bytes in all\n";
    for (int f = 2; f < p.depth; ++f) out += frame_line(p.stack[f]);  // past note() and its caller
  }
  return out;
}

}  // namespace bb::counting_alloc

namespace cnt = bb::counting_alloc;

void* operator new(std::size_t size) { return cnt::new_block(size); }
void* operator new[](std::size_t size) { return cnt::new_block(size); }
void* operator new(std::size_t size, std::align_val_t a) { return cnt::new_aligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return cnt::new_aligned(size, a); }
// The nothrow forms use the same counted path and turn its exception into the null pointer their
// callers expect.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return cnt::new_block(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return cnt::new_block(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { cnt::raw_free(p); }
void operator delete[](void* p) noexcept { cnt::raw_free(p); }
void operator delete(void* p, std::size_t) noexcept { cnt::raw_free(p); }
void operator delete[](void* p, std::size_t) noexcept { cnt::raw_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { cnt::raw_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { cnt::raw_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { cnt::raw_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { cnt::raw_free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { cnt::raw_free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { cnt::raw_free(p); }

#if BB_COUNT_C_HEAP
// The C heap, for every library in the process: counted, then glibc's own allocator.
extern "C" {
void* malloc(std::size_t size) {
  cnt::note(size);
  return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
  // The product serves the tally only; glibc gets both factors and checks them for overflow
  // itself.
  cnt::note(n * size);
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
  // Counts as one allocation of the full new size, even if the block could stay in place: growing
  // 100 bytes to 200 adds 200.
  cnt::note(size);
  return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
void* memalign(std::size_t align, std::size_t size) {
  cnt::note(size);
  return __libc_memalign(align, size);
}
void* aligned_alloc(std::size_t align, std::size_t size) {
  cnt::note(size);
  return __libc_memalign(align, size);
}
int posix_memalign(void** out, std::size_t align, std::size_t size) {
  cnt::note(size);
  void* p = __libc_memalign(align, size);
  // Failure is reported through the return value, and the caller's pointer is left as it was.
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}
#endif
