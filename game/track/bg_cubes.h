#pragma once
// BgCubes: the background layers "Bg_1", "ColorBG" and "BgObj": a random look at the start and,
// once a run has started, the scrolling picture of "BgObj". Its draws come from the looks'
// generator: the background never shifts the game's draws.

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/texture.h"

namespace bb::game {

class BgCubes : public BehaviourOf<BgCubes> {
 public:
  float speed = 0;                    ///< on "BgObj": the current horizontal texture offset
  std::vector<TextureRef> BgsObj;     ///< pictures "BgObj" cycles through
  float texOffset = 1;                ///< the offset at which, less 0.35, "BgObj" changes picture
  std::vector<Color> startCol;        ///< colours "BgObj" may take at the start
  std::vector<TextureRef> ColorBgs;   ///< pictures "ColorBG" may take at the start; at least three
  bool scroll = false;                ///< scrolling on; set when a run starts

  void on_start() override;
  void on_frame() override;
  /// A random picture of `BgsObj` for "BgObj" (possibly the same one).
  void UpdateTex();
};

}  // namespace bb::game
