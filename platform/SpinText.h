// The rules of a spin edit's text, apart from its window: which typed
// characters it takes, what number its text stands for, and one step.
#pragma once
#include <cstdint>
#include <string_view>

// Digits, a plus or minus sign, the decimal separator and control keys other
// than Enter (backspace, the clipboard's Ctrl keys).
bool SpinAcceptsChar(char c, char decimalSeparator);

// A whole 32-bit number, as typed; any other text (empty, a lone sign, a
// decimal separator, out of range) stands for 0.
std::int32_t SpinTextValue(std::string_view text);

// One step up (positive delta) or down, unbounded but for the ends of the
// 32-bit range, where stepping further stays put rather than jumping to the
// other end.
std::int32_t SpinStep(std::int32_t value, int delta);
