#pragma once
// The seven skins' faces, drawn in code: one loop of frames per skin, each a 128x128 texture
// that reads at phone size (big, bright features on a dark block face with a neon rim).

#include <vector>

#include "engine/render/texture.h"

namespace bb::game {
class TexAnimHandler;
}

namespace bb::content {

/// The frames of skin 0 to 6 (made once per process).
const std::vector<TextureRef>& skin_frames(int skin);
/// Gives a skin handler the frame arrays of all seven skins.
void give_faces(game::TexAnimHandler& handler);

}  // namespace bb::content
