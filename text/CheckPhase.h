// When a run first looks at its file, or asks its web address, again. One file on a share may be
// shown by thousands of machines whose savers start on the same clock (a
// policy's idle time, a building's working day): were each to check
// every period from its start, an edit would reach them all at the same
// moment, as one burst of reads. Each run draws a phase of its own within
// the period instead, waits that long before its first check and then
// checks every period, so that the machines' checks, and the reads after an
// edit, fall evenly over the period. A web address's asks keep the same
// phase as a fraction of whichever period its answers give.
#pragma once

#include <chrono>
#include <cstdint>

namespace text {

// The phase of a draw: `draw` of 0 gives 0, and the largest draw gives just
// under `period`; every phase is as likely as the next for draws that are.
// A period of 0 or less gives 0.
std::chrono::milliseconds CheckPhase(std::chrono::milliseconds period, std::uint32_t draw);

// The phase of this run, drawn from the system's source of randomness: two
// runs started in the same instant, or on two machines cloned from one
// image, draw apart.
std::chrono::milliseconds DrawCheckPhase(std::chrono::milliseconds period);

// The phase of a draw as a fraction of any period: 0 for a draw of 0, just
// under 1 for the largest; CheckPhase(period, draw) is this share of it.
double PhaseFraction(std::uint32_t draw);

// This run's phase as a fraction, drawn as DrawCheckPhase draws.
double DrawPhaseFraction();

}  // namespace text
