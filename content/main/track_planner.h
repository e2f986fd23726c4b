#pragma once
// The track planner of the numbered levels and the extreme mode: it lays out floor blocks and
// pieces along the track ahead of time, from its own seeded generator, with the same templates
// the spawner uses. Everything is planned in "track coordinates": u is the x an item would have
// at the moment the run starts, so an item is at x = u - (distance the track has moved).
//
// Fair by construction: the floor never has a gap; pieces land on the beat grid with at least a
// set gap between them; nothing but a row for 7 s once a row comes (the longest a row holds the
// spawner back); no piece where the floor changes height; rows only over plain ground; rings at
// heights that the floor under them lets the character reach.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"

namespace bb::content {

/// One copy of a template to make when the track brings it into range.
struct TrackItem {
  double u = 0;           ///< x at the run start (track coordinate)
  std::string name;       ///< template
  float y = 0;            ///< world height it is made at
  Vec3 euler{};           ///< rotation, degrees
  bool lifetime = false;  ///< enable its DestroyObjectSec once made (as the spawner does)
  bool block = false;     ///< a floor block (made before the pieces of the same step)
};

/// How hard a track is.
struct TrackStyle {
  double beat = 0.5;          ///< seconds between slots of the grid pieces land on
  double first_piece = 5.0;   ///< seconds into the run before the first piece arrives
  double min_gap = 0.9;       ///< pieces arrive at least this far apart (seconds)
  double gap_lo = 2.0;        ///< each gap is drawn between these (seconds, rounded to slots)
  double gap_hi = 3.0;
  double raised = 0.1;        ///< chance that a floor block after the first two is raised
  bool lasers = false;
  bool hurdle_rows = false;   ///< "Row1"
  bool gate_rows = false;     ///< "Row2"
  double rows = 0;            ///< chance that a piece is a row, where one fits (each holds 7 s)
  float ring_top = 1.6f;      ///< highest ring over plain ground
  bool drones = false;        ///< "BoostCube"
  bool gates = false;         ///< "PortalX", over plain ground with room for its button
  bool steps = false;         ///< "CubeSteps", over plain ground
};

/// The style of numbered level `level` (1 to 16) on a song with this beat length.
TrackStyle level_style(int level, double beat);
/// The style of the extreme mode.
TrackStyle extreme_style();

class TrackPlanner {
 public:
  TrackPlanner(TrackStyle style, uint64_t seed);

  /// Plans floor up to `floor_until` and pieces up to `pieces_until` (arrival seconds after the
  /// run start), appending to `out` in the order they must be made (by u). Call again with
  /// later times to go on (the extreme mode plans as it goes).
  void plan(double pieces_until, double floor_until, std::vector<TrackItem>& out);

  /// Seconds after the run start at which something at track coordinate u reaches the character.
  static double arrival(double u);
  /// The track coordinate of something that reaches the character `t` seconds after the start.
  static double coordinate(double t);

 private:
  enum class Ground { Plain, Raised, Ceiling };
  void plan_floor(double until, std::vector<TrackItem>& out);
  /// The floor under the character at arrival time t.
  Ground ground_at(double t) const;
  /// True when the floor stays the same (one height) from t0 to t1.
  bool level_between(double t0, double t1) const;
  double snap(double t) const;
  void piece_at(double t, std::vector<TrackItem>& out);

  TrackStyle style_;
  Random rng_;
  std::vector<Ground> blocks_;  // by block index
  double next_piece_ = 0;       // arrival time of the next slot to consider
};

}  // namespace bb::content
