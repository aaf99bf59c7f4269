// Lengths of a layout designed at 96 pixels per inch, and font sizes in
// points, turned into the pixels of a monitor of another resolution.
#pragma once

inline constexpr int kDesignPixelsPerInch = 96;

// value x numerator / denominator, rounded to the nearest whole number with
// halves away from zero, as the system's MulDiv rounds, so that lengths
// scaled here and by the system agree. -1 when the denominator is 0 or the
// result does not fit in 32 bits, again as MulDiv.
int MulDivRounded(int value, int numerator, int denominator);

// A length of the 96 pixel-per-inch design on a monitor of `pixelsPerInch`.
int ScaleToPixelsPerInch(int length, int pixelsPerInch);

// The height a font of `points` takes at `pixelsPerInch`, negative as fonts
// are given by the height of their characters.
int FontHeightForPoints(int points, int pixelsPerInch);
