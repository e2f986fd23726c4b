#pragma once
// The autopilot: plays the run through the same inputs a player has. Before each frame it looks
// at the scene the way a player looks at the screen (where the character is and how it moves,
// where the pieces ahead are, their shapes and names), plans the jumps that clear what is coming,
// and presses the primary pointer on bb::Input. It never reads a behaviour's inner state: it keeps
// its own count of the jumps it has made since it last saw the character land on a floor block.

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/core/object_id.h"

namespace bb {
class BoxCollider;
class Engine;
class Input;
class Object;
class Rigidbody;
class Scene;
}  // namespace bb

namespace bb::app {

class Driver;
class PlanTimeline;
namespace check {
struct Search;
}

class Autopilot {
 public:
  /// Plans for the run in `driver`'s engine; switched off until set_enabled(true).
  explicit Autopilot(Driver& driver);
  ~Autopilot();

  void set_enabled(bool on);
  bool enabled() const { return enabled_; }
  /// Installs before_frame as the driver's before-frame hook (replacing any other).
  void attach();

  /// Reads the scene and presses the inputs for the coming frame. Does nothing while switched
  /// off, and nothing while no run is on screen (no power bar), so the menu is never touched.
  void before_frame();

  /// Jumps pressed so far (for tests and reports).
  int jumps_pressed() const { return jumps_pressed_; }
  /// Gravity switches pressed so far.
  int switches_pressed() const { return switches_pressed_; }
  /// Writes one line per decision and per look at trouble to `out` (nullptr: quiet).
  void set_trace(std::ostream* out) { trace_ = out; }

  // --- the planner's view of the track, exposed for tests -------------------------------------
  /// An axis-aligned box in the xy plane at the moment of looking, moving along x at vx. A drone
  /// goes off once its centre is within `reach` of the character along x (or has gone off:
  /// `fired`), and from then on accelerates by (ax, ay); it is gone once its bottom is below
  /// `gone_below`.
  struct Box {
    float x0, x1, y0, y1;
    float vx;
    float vy = 0;
    float reach = 0;
    bool fired = false;
    float ax = 0, ay = 0;
    float gone_below = -1e9f;
    float rests_on = -1e9f;  ///< a body under gravity (ay < 0) comes to rest with its bottom here
    float stops_under = 1e9f;  ///< a body pushed up comes to rest with its top here (a ceiling)
    bool resets = true;  ///< floors: landing here gives the jumps back (a "Floor" block, not a "Cubes" one)
    bool robot = false;  ///< a robot: harmless while the drop attack lasts
  };
  struct View {
    float px = 0, py = 0, vy = 0;  ///< the character's centre and vertical speed
    float half = 0.4f;             ///< half its size
    float gravity = 20;            ///< downward acceleration
    float jump_speed = 7;          ///< vertical speed a jump starts with
    int jumps = 2;                 ///< jumps left before the next landing on a floor block
    float frame = 1.0f / 60.0f;    ///< game seconds per frame
    float behind = -1;             ///< seconds since the last physics step (negative: not known)
    std::vector<Box> floors;       ///< tops to stand on
    std::vector<Box> hazards;      ///< what must not be touched
    std::vector<int> hazard_ring;  ///< per hazard: the ring whose hole makes it harmless, or -1
    std::vector<Box> rings;        ///< holes that must be flown through
    float immune_from = 0;         ///< robots shatter on touch from this many seconds from now
    float immune_for = 0;          ///< ... up to this many
    bool dropping = false;         ///< a drop is under way: robots shatter until a second after it lands
    float drop_at = -1;            ///< a drop starts this many seconds from now (negative: none)
    bool drop_when_falling = false;  ///< ... or from the first step after that the character falls fast enough
    /// The game counts the character as on the ground (it has touched a block since its last
    /// jump): a drop made now counts as landed at once, and its attack runs from the drop.
    bool grounded = false;
    /// Each drop landing starts its own timer, and the first to run out ends the attack of
    /// whatever drop is under way: these timers run out this many seconds from now.
    static constexpr int kMaxKillEnds = 4;
    float kill_ends[kMaxKillEnds] = {};
    int kill_end_count = 0;
  };
  /// Seconds until the plan "first jump after `first` frames, second `second` frames after it"
  /// (negative: no such jump) meets trouble, or a large number when it stays clear. Unless
  /// `whole_horizon`, the check ends a moment after the plan has landed the character again,
  /// since from there on the next jumps are free.
  static float time_to_trouble(const View& view, int first, int second, bool whole_horizon = false);
  /// The same for any plan: `count` jump times in seconds from now, in order.
  static float trouble(const View& view, const float* jumps, int count, bool whole_horizon);
  /// The character stands on a floor block (still, feet on its top); `resets` tells whether that
  /// block gives the jumps back.
  static bool standing(const View& view, bool* resets = nullptr);
  /// Where `b` is `t` seconds from now, the character's centre being at x `px`.
  static Box moved(const Box& b, float t, float px);
  /// The same along x only: where the box's left and right sides are then.
  struct Along {
    float x0, x1;
  };
  static Along moved_along(const Box& b, float t, float px);

 private:
  bool look(View& view);
  /// When a jump pressed `frames` frames from now takes effect, in seconds from now.
  static float jump_time(const View& view, int frames);
  /// trouble() over a horizon worked out beforehand; robots are harmless until `immune_for`.
  static float trouble(PlanTimeline& line, const View& view, const float* jumps, int count, bool whole_horizon,
                       float immune_for);
  /// When doing nothing meets trouble, if it does by the moment a decision is due (else a
  /// larger number). A full check starts the frame's search (its plan of no jump).
  float soon_trouble(const View& view);
  /// Keeps what the full check of doing nothing saw: when its trouble comes, the pieces that may
  /// come to the character and the character's path.
  void foresee(const View& view, double now);
  /// True when the last full check of doing nothing still holds (`now`: the time of the physics
  /// step the world stands at): the character is on its path, and whatever may come to the
  /// character by the moment a decision is due was seen there, moving as it does now. With
  /// `far`, its trouble must also be well past that moment.
  bool as_foreseen(const View& view, double now, bool far) const;
  /// The time of the physics step the world stands at (it moves a step at a time).
  double world_time(const View& view) const;
  void press_jump();
  /// Runs on the ceiling where a wall stands under it: switches gravity up before the wall and
  /// back down once it has passed. True while the switch owns the character (no jumps then).
  bool steer_gravity(const View& view);
  void press_gravity();
  /// Meets a robot with the drop attack: a hop, a drop at once, and robots shatter on the
  /// character for a second after it lands. True while the hop and drop own the character.
  bool drop_attack(View& view);
  /// With no clear plan and robots near: a drop (now, or the character waits for a later one)
  /// that keeps the way clear. True when it acted or waits.
  bool drop_rescue(const View& view);
  /// With no clear plan and robots near: jumps and a drop on the way down planned together (the
  /// drop at some moment of the horizon). True when it acted or waits for a planned jump or drop.
  bool drop_plan(const View& view);
  void press_drop();
  /// When (seconds from now) a drop pressed this frame is made.
  static float first_drop_step(const View& v);
  /// Until when (seconds from now) robots shatter after a hop and a drop made now.
  static float hop_drop_kill_ends(const View& v);
  /// True when some plan of at most three jumps, the first `earliest` frames from now or later
  /// (or none), keeps the way clear for the whole horizon.
  bool clear_plan(const View& view, int earliest);
  /// The frame of the first jump of such a plan, kNoJump when none is needed, -1 when none is clear.
  int first_clear_jump(const View& view, int earliest);
  static constexpr int kNoJump = 1000;

  Driver& driver_;
  bool enabled_ = false;
  int jumps_left_ = 2;
  int since_press_ = 1000;     // frames since the last jump press
  bool release_pending_ = false;
  bool gravity_release_pending_ = false;
  bool reversed_ = false;      // gravity as the autopilot last switched it
  int since_switch_ = 1000;    // frames since the last gravity switch
  int switches_pressed_ = 0;
  int drop_phase_ = 0;         // 1: hopped, the drop comes next; 2: dropping
  int since_drop_ = 1000;      // frames since the last drop press
  bool drop_release_pending_ = false;
  double immune_until_ = -1;   // game time until which the drop attack lasts
  double committed_jump_ = -1;  // game time of the frame the jump last planned is pressed for
  bool grounded_ = false;       // touched a block since the last jump (as the game counts it)
  bool drop_landed_at_once_ = false;  // the drop under way was made while grounded
  double drop_pressed_at_ = -1;
  // When the drop attack timers started by past landings run out (game time), earliest first.
  std::vector<double> kill_ends_;
  /// Starts a drop attack timer running out at `end`.
  void add_kill_end(double end);
  /// The first timer to run out after `t` (a large number when none).
  double kill_end_after(double t) const;
  // Walls under a ceiling ahead (the gravity switch passes them) and ceilings overhead.
  std::vector<Box> walls_;
  int drop_budget_ = 0;  // checks left this frame for searches with a drop
  int jumps_pressed_ = 0;
  std::ostream* trace_ = nullptr;
  // The shape of each piece seen, by the object's slot (a piece keeps its colliders for its
  // life): looked up once per piece. Kept in vectors that only grow, so a frame allocates nothing.
  struct Parts {
    ObjectId id;
    Rigidbody* body = nullptr;
    BoxCollider* boxes[4] = {};
    int count = 0;
    bool more = false;         // more box colliders than fit: they are looked up each time
    bool ring_passed = false;  // a ring whose hole the character has touched
  };
  Parts& parts_of(Object& o);
  /// Scene::find_all_by_tag into `into`, a kept vector (of tagged_).
  static const std::vector<Object*>& tagged(const Scene& scene, const char* tag, std::vector<Object*>& into);
  std::vector<Object*> tagged_[3];
  std::vector<Parts> parts_;
  View view_;
  View scratch_;  // the view with a drop or a hop in it, for the drop's checks
  std::unique_ptr<PlanTimeline> timeline_;  // the view's horizon, worked out once per frame
  std::unique_ptr<check::Search> search_;   // the frame's search for a plan
  std::unique_ptr<check::Search> drop_search_;  // searches with a drop in them, made during the frame's
  std::vector<Object*> ring_objects_;
  // The last full check of doing nothing: when it was made (the time of the physics step the
  // world stood at, negative: none to go by),
  // when its trouble comes, where the character was and its path from there (height and speed
  // at the start of each step), and the floors, hazards and rings it saw as they were then.
  double foreseen_at_ = -1;
  double foreseen_trouble_ = 0;
  float foreseen_px_ = 0;
  struct PathStep {
    float y, vy;
  };
  std::vector<PathStep> path_;  // room for every step of the horizon
  std::vector<Box> foreseen_floors_, foreseen_hazards_, foreseen_rings_;
  std::vector<int> foreseen_rings_of_;  // per hazard kept: the ring whose hole makes it harmless, or -1
};

}  // namespace bb::app
