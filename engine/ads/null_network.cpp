/*
 * Turns the answer set when a load starts into its outcome, with no delay or with no end.
 */
#include "engine/ads/null_network.h"

namespace bb {

SimulatedNetwork::Outcome NullAdNetwork::decide_load(AdFormat, const std::string&) {
  switch (answer_) {
    case Answer::Loaded: return {Outcome::Loaded, 0, {}};
    case Answer::Failed: return {Outcome::Failed, 0, "No fill"};
    case Answer::Never: break;
  }
  return {Outcome::Never, 0, {}};
}

}  // namespace bb
