#pragma once
// The living background of the "main" scene: outlined squares spinning in the sky, a skyline of
// towers raised one by one, stars set out from the camera's first view, motes scattered over the
// start of the track, and the background layers and level suns pulsing to the song's beat.

namespace bb {
class Scene;
}

namespace bb::content {

/// Adds the scenery. Call after the camera, the background layers and "LvlsHolder" exist.
void build_scenery(Scene& scene);

}  // namespace bb::content
