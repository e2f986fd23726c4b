#pragma once
// Whether the engine's pools (components, the heap pool) are on: off in sanitizer builds, so that
// the sanitizer sees every block and catches every use after free.
namespace bb {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPools = false;
#else
inline constexpr bool kPools = true;
#endif

}  // namespace bb
