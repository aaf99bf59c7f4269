// How a background picture is laid out over the colour fill: repeated from
// its top-left corner, scaled to fill its box exactly, or once in its middle;
// or not at all. The Windows control's property and the Linux program's
// --background-mode alike. Portable.
#pragma once
#include <cstdint>

enum class TBackgroundMode : std::uint8_t { bmNone, bmTiled, bmStretched, bmCentered };
