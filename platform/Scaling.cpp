/*
 * Scales integer lengths with the rounding of MulDiv, converts design lengths and point sizes to
 * pixels with it, and lets DesignLength keep a design value from which each shown value is
 * recomputed.
 */
#include "platform/Scaling.h"

#include <cstdint>
#include <cstdlib>

int MulDivRounded(int value, int numerator, int denominator) {
  if (denominator == 0) return -1;
  // In 64 bits the product of two 32-bit values never overflows.
  const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
  // Half the divisor is added before dividing magnitudes: 11 x 144 = 1584, (1584 + 48) / 96 = 17,
  // so 16.5 rounds up to 17.
  const std::int64_t magnitude = (std::llabs(product) + std::llabs(denominator) / 2) / std::llabs(denominator);
  if (magnitude > INT32_MAX) return -1;
  const bool negative = (product < 0) != (denominator < 0);
  return static_cast<int>(negative ? -magnitude : magnitude);
}

int ScaleToPixelsPerInch(int length, int pixelsPerInch) {
  return MulDivRounded(length, pixelsPerInch, kDesignPixelsPerInch);
}

int FontHeightForPoints(int points, int pixelsPerInch) { return -MulDivRounded(points, pixelsPerInch, 72); }

int DesignLength::Rescale(int shown, const Rescaling& step) {
  // The design is recomputed only when the shown value is not the one last produced: 30 shown at
  // 144 after 15 makes the design 20.
  if (!known_ || shown != scaled_) {
    design_ = step.fromPixelsPerInch == step.designPixelsPerInch
                  ? shown
                  : MulDivRounded(shown, step.designPixelsPerInch, step.fromPixelsPerInch);
    known_ = true;
  }
  scaled_ = MulDivRounded(design_, step.toPixelsPerInch, step.designPixelsPerInch);
  return scaled_;
}
