/*
 * Clamps a fill amount, testing NaN first because std::clamp passes it through.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace bb {

void Image::set_fill_amount(float fill) { fill_ = std::isnan(fill) ? 0.0f : std::clamp(fill, 0.0f, 1.0f); }

}  // namespace bb
