/*
 * Waits in a sequence, then activates the direct children, which the scene builder must leave
 * inactive.
 */
#include "content/space/arrive_later.h"

#include "engine/core/object.h"

namespace bb::content::space {

void ArriveLater::on_start() { start_sequence("Arrive", Arrive()); }

Sequence ArriveLater::Arrive() {
  co_await wait(seconds);
  for (Object* child : object().children()) child->set_active(true);
}

}  // namespace bb::content::space
