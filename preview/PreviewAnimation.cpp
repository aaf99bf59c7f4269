/*
 * Names each picture's resource, places the drifted picture, reads the host handle from the
 * arguments, and steps the animation. The driver polls Due with tick counts and calls Drawn after
 * each drawing, which restarts the step's wait.
 */
#include "preview/PreviewAnimation.h"

#include "fader/Drift.h"
#include "platform/CommandLine.h"

namespace preview {

const char* ResourceNameOf(PreviewPicture picture) {
  switch (picture) {
    case PreviewPicture::FirstWord: return "PREVIEWFIRSTWORD";
    case PreviewPicture::SecondWord: return "PREVIEWSECONDWORD";
    case PreviewPicture::Blend:
    case PreviewPicture::BlendBack: break;
  }
  return "PREVIEWBLEND";
}

TRect DriftedPlace(const TRect& target, std::uint64_t cycles) {
  const int width = target.Width();
  const int height = target.Height();
  // Target 152 by 112 gives a margin of 9 across and 7 down, so the place is 134 by 98.
  const int across = width / 16;
  const int down = height / 16;
  const fader::Box inner{{across, width - across}, {down, height - down}};
  const TPoint by = fader::DriftOffset({0, 0, cycles}, inner, width, height);
  return {target.Left + across + by.X, target.Top + down + by.Y, target.Right - across + by.X,
          target.Bottom - down + by.Y};
}

std::uint32_t HostHandleFromArguments(const std::vector<std::string>& arguments) {
  if (arguments.size() >= 2) return HandleNumber(arguments[1]).value_or(0);
  return HandleAfterMarks(arguments.empty() ? std::string() : arguments.front(), " -/:Pp");
}

std::optional<PreviewPicture> PreviewAnimation::Due(std::uint32_t now) {
  if (now - since_ < wait_) return std::nullopt;
  // A new cycle is counted only as step 6 wraps: 6 % 6 + 1 gives 1.
  if (step_ == StepsPerCycle) ++cycles_;
  step_ = step_ % StepsPerCycle + 1;
  switch (step_) {
    case 1:
    case 2: return PreviewPicture::FirstWord;
    case 3: return PreviewPicture::Blend;
    case 4:
    case 5: return PreviewPicture::SecondWord;
    default: return PreviewPicture::BlendBack;
  }
}

void PreviewAnimation::Drawn(std::uint32_t now) {
  // The next step's wait runs from the end of drawing, so slow drawing delays every later step.
  since_ = now;
  wait_ = StepMilliseconds;
}

}  // namespace preview
