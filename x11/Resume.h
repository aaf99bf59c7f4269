// How a run takes up where the last one stopped, and what it keeps when it
// ends, by the Windows saver's rules: the lines in the run's shuffled pass
// (or in file order), the first line change showing the position after the
// stored one; at the end one before the first area's position in its pass,
// and the pass, unless no line was taken since the start.
#pragma once
#include <optional>

#include "fader/LineSequencer.h"
#include "x11/StateFile.h"

namespace x11 {

// Orders `sequencer`'s `lineCount` lines as `beginning` says and starts it
// after the stored index; returns the start's answer.
fader::Answer Resume(fader::LineSequencer& sequencer, int lineCount, const RunBeginning& beginning);

// What the run stores as it ends; nothing before its first line change,
// when nothing new has been on screen.
std::optional<Position> PositionToStore(const fader::LineSequencer& sequencer);

}  // namespace x11
