#pragma once
// The baseline of the frame-dispatch figure: a plain loop of virtual calls. The handlers' class
// lives in another source file (virtual_loop.cpp, external linkage), so the loop cannot be
// devirtualised: each iteration makes a real indirect call (check with objdump: `call *`).
#include <memory>
#include <vector>

namespace bb::bench {

struct PlainHandler {
  virtual ~PlainHandler();
  virtual void on_frame() = 0;
};

/// `n` handlers that count their calls, each about the size of a behaviour.
std::vector<std::unique_ptr<PlainHandler>> make_plain_handlers(int n);
/// The calls a handler from make_plain_handlers has counted.
long plain_calls(const PlainHandler& h);

}  // namespace bb::bench
