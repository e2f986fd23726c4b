/*
 * Forwards a behaviour's services to the engine and scene that its object belongs to. Sequence and
 * schedule calls pass the behaviour itself along, so the scene can tell whose they are; those
 * calls need an owner.
 */
#include "engine/core/behaviour.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace bb {

Time& Behaviour::time() const { return engine().time(); }
Random& Behaviour::random() const { return engine().random(); }
Random& Behaviour::looks_random() const { return engine().looks_random(); }
Object* Behaviour::find(std::string_view name) const { return scene().find(name); }

void Behaviour::start_sequence(std::string name, Sequence seq) {
  scene().start_sequence(*this, std::move(name), std::move(seq));
}
void Behaviour::stop_sequences(std::string_view name) { scene().stop_sequences(*this, name); }
void Behaviour::schedule(std::string name, float first_delay, float period, std::function<void()> fn) {
  scene().add_schedule(*this, std::move(name), first_delay, period, std::move(fn));
}
void Behaviour::cancel_schedule(std::string_view name) { scene().cancel_schedules(*this, name); }
// nullopt means no name to match, which an empty string could not express.
void Behaviour::cancel_all_schedules() { scene().cancel_schedules(*this, std::nullopt); }

// A static call, so this line does not go through the owner.
void Behaviour::sleep() { Scene::set_asleep(*this, true); }
void Behaviour::wake() { Scene::set_asleep(*this, false); }

}  // namespace bb
