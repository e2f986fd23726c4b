#pragma once
// Where a Color track writes: the colour-bearing components an animator knows. Built in: interface
// images and texts, sprite renderers, and mesh renderers (their own material's colour). Components
// of other modules are added with add_color_setter by the program's wiring.

#include "engine/core/math.h"

namespace bb {

class Object;

/// Sets the colour of one kind of component on `object`; returns false when it has none.
using ColorSetter = bool (*)(Object& object, Color color);

/// Adds a setter, tried after the built-in ones (Image, Text, SpriteRenderer, MeshRenderer) in
/// the order added. Process-wide; adding the same setter again does nothing.
void add_color_setter(ColorSetter setter);

/// Gives `color` to the first colour-bearing component of `object` that a setter knows.
/// Returns false when the object has none.
bool set_object_color(Object& object, Color color);

}  // namespace bb
