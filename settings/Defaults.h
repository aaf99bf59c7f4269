// What the saver shows when nothing is set: the values the settings dialog
// starts with where the user has stored none, the saver window's before it
// reads any, and the Linux program's options left out. Colours as the
// settings store them, 0x00BBGGRR.
#pragma once
#include <cstdint>

#include "settings/Settings.h"

namespace settings {

inline constexpr std::int32_t kDefaultColor = 0x000000;      // black
inline constexpr std::int32_t kDefaultFontColor = 0xFFFF00;  // aqua
inline constexpr std::int32_t kDefaultFadeDelay = 10;        // milliseconds between the frames of a fade
inline constexpr std::int32_t kDefaultFadeStep = 50;         // percent of a fade per frame
inline constexpr std::int32_t kDefaultLineDelay = 3;         // seconds a line rests
inline constexpr MonitorMode kDefaultMonitors = MonitorMode::PrimaryOnly;
inline constexpr LineOrder kDefaultOrder = LineOrder::FileOrder;
inline constexpr bool kDefaultDrift = false;                 // the text stays where it is

}  // namespace settings
