/*
 * Carries the resume rule out on a LineSequencer: a pass is drawn only for shuffled order, and a
 * stored pass wins over it. Resume sets the permutation before it starts the sequence.
 * PositionToStore reads the index and the current pass back after a line change.
 */
#include "saver/Resume.h"

#include <random>

namespace saver {

std::optional<std::uint32_t> PassOfItsOwn(settings::LineOrder order) {
  if (order != settings::LineOrder::Shuffled) return std::nullopt;
  return std::random_device{}();
}

std::optional<std::uint32_t> PassToGoOnIn(std::optional<std::uint32_t> ofItsOwn,
                                          std::optional<std::uint32_t> stored) {
  if (!ofItsOwn) return std::nullopt;
  // Own 7 and stored 9 give 9; own 7 with nothing stored gives 7.
  return stored ? stored : ofItsOwn;
}

fader::Answer Resume(fader::LineSequencer& sequencer, int lineCount, std::int32_t storedIndex,
                     std::optional<std::uint32_t> pass) {
  sequencer.SetOrder(pass ? fader::LinePermutation::Shuffled(*pass) : fader::LinePermutation::InFileOrder());
  return sequencer.StartAfter(settings::ResolveStartIndex(storedIndex, lineCount));
}

std::optional<Position> PositionToStore(const fader::LineSequencer& sequencer) {
  if (!sequencer.TakenSinceStart()) return std::nullopt;
  const fader::LinePermutation& order = sequencer.Order();
  // The pass is read from the order as the run ends, so a run that wrapped into the next pass
  // stores that pass.
  return Position{settings::LineIndexToStore(sequencer.LineIndex()),
                  order.IsShuffled() ? std::optional(order.Pass()) : std::nullopt};
}

}  // namespace saver
