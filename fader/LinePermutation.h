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
  // Shuffled, every pass shows every entry once, and the last entry of a
  // pass is never the first of the next (two entries alternate; one
  // repeats).
  int EntryAt(std::int64_t position, int count) const;

  // Another pass is running: `passes` passes on (before, when negative).
  void Advance(std::int64_t passes);

  friend bool operator==(const LinePermutation&, const LinePermutation&) = default;

private:
  LinePermutation(bool shuffled, std::uint32_t pass) : shuffled_(shuffled), pass_(pass) {}

  bool shuffled_;
  std::uint32_t pass_;
};

}  // namespace fader
