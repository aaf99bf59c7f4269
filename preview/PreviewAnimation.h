// The preview's animation apart from any window: which host the command
// line names, which picture each step shows, and when the next step is due.
// The driver that owns the window, the drawing and the sleeping feeds it
// tick counts, so the logic runs and is tested without Windows.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "values/Types.h"

namespace preview {

// One step of the cycle lasts this long after the previous drawing.
inline constexpr std::uint32_t StepMilliseconds = 712;
inline constexpr int StepsPerCycle = 6;

// The four pictures, in the order the cycle first shows them; the values
// index a table of four.
enum class PreviewPicture { FirstWord, Blend, SecondWord, BlendBack };
inline constexpr int PictureCount = 4;

// The module resource each picture is loaded from: the blend is shown twice
// a cycle from one resource.
const char* ResourceNameOf(PreviewPicture picture);

// Where the pictures go in `target` when the text drifts against burn-in:
// a sixteenth smaller on each side than the target, and each cycle a pixel
// further along the drift's path, turning back at the target's edges, as a
// line at rest moves on the screen. The rest of the target shows the
// pictures' black.
TRect DriftedPlace(const TRect& target, std::uint64_t cycles);

// The host window's handle (32 bits) from the arguments after the program.
// One argument or none: the leading blanks, "-", "/", ":", "P" and "p" of the
// first are dropped and the rest is read as a number. Two or more: the
// second is read as a number as it stands. A number that does not read, or
// none at all, gives 0, the null handle.
std::uint32_t HostHandleFromArguments(const std::vector<std::string>& arguments);

// The step sequence and its timing. Tick counts are the system's 32-bit
// millisecond counter; elapsed times are taken by unsigned subtraction, so
// the counter's wrap after 49.7 days is crossed like any other moment.
class PreviewAnimation {
public:
  // The first picture is due at once.
  explicit PreviewAnimation(std::uint32_t now) : since_(now) {}

  // When a step is due at `now`, moves to it and gives the picture to draw.
  std::optional<PreviewPicture> Due(std::uint32_t now);
  // The picture has been drawn; the next step is due a step's length after
  // `now`.
  void Drawn(std::uint32_t now);

  // 0 before the first picture, then 1 to StepsPerCycle.
  int Step() const { return step_; }
  // Cycles begun before the one under way.
  std::uint64_t Cycles() const { return cycles_; }

private:
  int step_ = 0;
  std::uint64_t cycles_ = 0;
  std::uint32_t since_;
  std::uint32_t wait_ = 0;
};

}  // namespace preview
