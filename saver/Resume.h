// How a run takes up where the last one stopped, and what it keeps when it
// ends: the one rule the Windows saver window and the Linux program both
// follow, each with its own store (the registry's LineIndex, LineIndexFile
// and ShufflePass; the Linux program's state file).
//
// A run begins in the order its setting asks for: in file order, or
// shuffled, in the pass stored beside the position, or where none is (the
// first shuffled run, a place stored for another file) in a pass of its
// own. Its first line change shows the position after the stored one (a
// negative index is before the first line, one past the end the last line).
// As it ends it stores one before the first area's position, so that the
// next run shows that line again, and, shuffled, the pass that position
// lies in; nothing before its first line change, when nothing new was on
// screen (storing then would move every early end a line back).
#pragma once
#include <cstdint>
#include <optional>

#include "fader/LineSequencer.h"
#include "settings/Settings.h"

namespace saver {

// Where a file's lines go on: the stored line index (-1: before the first
// line) and the pass of the shuffled order a shuffled run stored beside it.
struct Position {
  std::int32_t index = -1;
  std::optional<std::uint32_t> shufflePass;
  friend bool operator==(const Position&, const Position&) = default;
};

// A pass of the run's own for `order`, drawn at random: shuffled, the pass
// the run begins when it has none to go on in; nothing in file order.
std::optional<std::uint32_t> PassOfItsOwn(settings::LineOrder order);

// The pass a run goes on in: the stored one, else `ofItsOwn`; nothing for a
// run of its own without one (file order), whatever is stored.
std::optional<std::uint32_t> PassToGoOnIn(std::optional<std::uint32_t> ofItsOwn,
                                          std::optional<std::uint32_t> stored);

// Orders `sequencer`'s `lineCount` lines in `pass` (nothing: file order)
// and starts it after `storedIndex`; returns the start's answer.
fader::Answer Resume(fader::LineSequencer& sequencer, int lineCount, std::int32_t storedIndex,
                     std::optional<std::uint32_t> pass);

// What the run stores as it ends; nothing before its first line change.
std::optional<Position> PositionToStore(const fader::LineSequencer& sequencer);

}  // namespace saver
