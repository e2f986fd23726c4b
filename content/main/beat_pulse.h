#pragma once
// BeatPulse: the background breathes with the song. On every beat of the song on the music source
// ("Main Camera") its object's material glows brighter and falls back before the next beat, and
// the object swells a touch. The beat is read from the song's tempo and the source's clip time,
// so the pulse keeps to the music at any time scale, holds while the music holds, and is still
// when no song plays. With "ReduceFlashing" the pulse is a third as deep.

#include "engine/core/behaviour.h"

namespace bb {
struct AudioClip;
}

namespace bb::content {

class BeatPulse : public BehaviourOf<BeatPulse> {
 public:
  float depth = 0.4f;  ///< emission added on the beat
  float grow = 0;      ///< share of its scale the object grows on the beat

  /// 1 on a beat, falling quickly to nearly 0 just before the next; 0 with no tempo.
  static float envelope(double clip_seconds, double bpm);

  void on_start() override;
  void on_frame() override;

 private:
  double tempo_of(const AudioClip* clip);

  float base_emission_ = 0;
  Vec3 base_scale_{1, 1, 1};
  const AudioClip* tempo_clip_ = nullptr;  // the clip whose tempo is in tempo_
  double tempo_ = 0;                       // beats a minute; 0 for a clip that is not a song
};

}  // namespace bb::content
