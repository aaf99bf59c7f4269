#include "x11/Resume.h"

#include "settings/Settings.h"

namespace x11 {

fader::Answer Resume(fader::LineSequencer& sequencer, int lineCount, const RunBeginning& beginning) {
  sequencer.SetOrder(beginning.shufflePass ? fader::LinePermutation::Shuffled(*beginning.shufflePass)
                                           : fader::LinePermutation::InFileOrder());
  return sequencer.StartAfter(settings::ResolveStartIndex(beginning.storedIndex, lineCount));
}

std::optional<Position> PositionToStore(const fader::LineSequencer& sequencer) {
  // Storing one before the start line when nothing was taken would move
  // every early end a line back.
  if (!sequencer.TakenSinceStart()) return std::nullopt;
  const fader::LinePermutation& order = sequencer.Order();
  return Position{settings::LineIndexToStore(sequencer.LineIndex()),
                  order.IsShuffled() ? std::optional(order.Pass()) : std::nullopt};
}

}  // namespace x11
