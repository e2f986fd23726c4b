#pragma once
// ScoreUpdate: writes a number of the store into its text, chosen by its own object's name:
// "Score Points" the running score, "Percentage" the song percentage of the last numbered level,
// any other name the best score of the mode ("Best " endless, "Extreme " otherwise).

#include <string>

#include "engine/core/behaviour.h"

namespace bb::game {

class ScoreUpdate : public BehaviourOf<ScoreUpdate> {
 public:
  /// The score starts from 0 when a score display first shows in a scene.
  void on_create() override;
  void on_frame() override;

 private:
  // What the text was last set to, and from which number: the text is made again only when
  // either has changed.
  enum class Shows { Nothing, Percentage, Score, Best, Extreme };
  Shows shows_ = Shows::Nothing;
  int number_ = 0;
  std::string text_;
};

}  // namespace bb::game
