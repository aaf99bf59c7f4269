// The frame a text area shows: the text going out, the text coming in and
// how far the cross-fade between them has come.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "fader/Drift.h"

namespace fader {

// The texts are views: they hold as long as what they view does (the line
// sequencer's texts until its next line change).
struct FrameValue {
  std::string_view previous;
  std::string_view current;
  // Percent of the way from `previous` to `current`; 100 shows `current`
  // alone.
  std::uint8_t progress = 100;
  // Where `current` stands when the lines drift; `previous` came with the
  // change before it, at the same step. None: both stand where their
  // layout puts them.
  std::optional<DriftPlace> drift{};
  bool AtRest() const { return progress >= 100; }
};

}  // namespace fader
