// The order in which the entries of the lines show: the file's own, or
// shuffled anew for each pass through the lines. A shuffled pass is a keyed
// permutation worked out for each position asked for: the order holds
// nothing per line and costs nothing per line shown, whatever the file.
#pragma once
#include <cstdint>

namespace fader {

class LinePermutation {
public:
  static LinePermutation InFileOrder() { return LinePermutation(false, 0); }
  // Shuffled, the pass now running keyed by `pass`: the same key gives the
  // same pass, so a stored key carries a pass over to the next run.
  static LinePermutation Shuffled(std::uint32_t pass) { return LinePermutation(true, pass); }

  bool IsShuffled() const { return shuffled_; }
  // The key of the pass now running.
  std::uint32_t Pass() const { return pass_; }

  // The entry (0..count - 1) at `position`, counted from the start of the
  // pass now running: 0..count - 1 lie in it, count and beyond in the passes
  // after it, negative positions in the passes before. -1 with no lines.
  // Shuffled, every pass shows every entry once, any of its orders about as
  // likely as another up to 12 entries, and DistinctRun(count) positions in
  // a row show different entries across the end of a pass as within one.
  int EntryAt(std::int64_t position, int count) const;

  // The most positions in a row that always show different entries: all
  // `count` of them in file order, and shuffled as well while they are one
  // or two (two entries alternate); more are shuffled apart by half their
  // count, rounded up, at most 16, since the first entries of a pass are
  // kept away from the last ones of the pass before. Text areas that show
  // positions in a row, `areas` of them at a change, keep their lines apart
  // on screen when this is at least 2 * areas: no area shows a line twice in
  // a row, and no line shows in two areas at once, at rest or while the
  // change fades in.
  int DistinctRun(int count) const;

  // Another pass is running: `passes` passes on (before, when negative).
  void Advance(std::int64_t passes);

  friend bool operator==(const LinePermutation&, const LinePermutation&) = default;

private:
  LinePermutation(bool shuffled, std::uint32_t pass) : shuffled_(shuffled), pass_(pass) {}

  bool shuffled_;
  std::uint32_t pass_;
};

}  // namespace fader
