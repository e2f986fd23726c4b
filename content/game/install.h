#pragma once

namespace bb {
class Engine;
}

namespace bb::content {

/// Registers every scene, template and asset of the game with the engine.
void install_content(Engine& engine);

}  // namespace bb::content
