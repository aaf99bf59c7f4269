#include "saver/SaverGeometry.h"

#include <cstdlib>

namespace saver {

TMonitor PrimaryMonitor(const std::vector<TMonitor>& monitors) {
  for (const TMonitor& m : monitors)
    if (m.Left == 0 && m.Top == 0) return m;
  return monitors.front();
}

bool MovedTooFar(TPoint start, TPoint now) {
  // In 64 bits: coordinates far apart must not overflow the difference.
  const long long dx = static_cast<long long>(now.X) - start.X;
  const long long dy = static_cast<long long>(now.Y) - start.Y;
  return std::llabs(dx) > 5 || std::llabs(dy) > 5;
}

}  // namespace saver
