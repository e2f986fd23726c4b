#pragma once
// The headless ad network: every load answers as told (loaded or failed on the next update, or
// never), so tests and scripts can drive each event. A shown ad covers the game until
// close_shown() (the automation's `close ad`).

#include "engine/ads/simulated_network.h"

namespace bb {

class NullAdNetwork final : public SimulatedNetwork {
 public:
  enum class Answer { Loaded, Failed, Never };
  NullAdNetwork(double reward_amount = 10, std::string reward_type = "coins")
      : SimulatedNetwork(reward_amount, std::move(reward_type)) {}

  /// How later loads answer (loads under way keep theirs). Never by default, so a headless run
  /// shows no ad unless told to.
  void set_answer(Answer answer) { answer_ = answer; }
  Answer answer() const { return answer_; }

 protected:
  Outcome decide_load(AdFormat format, const std::string& unit_id) override;

 private:
  Answer answer_ = Answer::Never;
};

}  // namespace bb
