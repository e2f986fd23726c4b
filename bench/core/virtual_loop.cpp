#include "virtual_loop.h"

namespace bb::bench {

PlainHandler::~PlainHandler() = default;

namespace {
struct Counting : PlainHandler {
  void on_frame() override { ++calls; }
  long calls = 0;
  char payload[64];  // about the size of a small behaviour, so both loops walk similar memory
};
}  // namespace

std::vector<std::unique_ptr<PlainHandler>> make_plain_handlers(int n) {
  std::vector<std::unique_ptr<PlainHandler>> out;
  for (int i = 0; i < n; ++i) out.push_back(std::make_unique<Counting>());
  return out;
}

long plain_calls(const PlainHandler& h) { return static_cast<const Counting&>(h).calls; }

}  // namespace bb::bench
