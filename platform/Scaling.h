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

// One change of the resolution a layout designed at one resolution is shown at.
struct Rescaling {
  int designPixelsPerInch;
  int fromPixelsPerInch;
  int toPixelsPerInch;
};

// A length of a layout (a place, a size, a font height) that is shown at one
// resolution after another. Each new value is worked out from the design,
// never from the value shown, so that roundings do not add up: any route
// through resolutions ends where opening at the last one starts. A value
// that changed since it was last scaled (code placed the control at the
// resolution shown) is the design from then on, as exactly as the two
// resolutions allow.
class DesignLength {
public:
  // The value for the new resolution, given the value shown now.
  int Rescale(int shown, const Rescaling& step);

private:
  int design_ = 0;
  int scaled_ = 0;
  bool known_ = false;
};
