#include "preview/PreviewAnimation.h"

#include <charconv>
#include <string_view>

#include "platform/SysUtils.h"

namespace preview {

namespace {

// A handle written either as a signed 32-bit number or as an unsigned one:
// both name the same 32 bits, and a handle above 2^31 is still a handle.
std::optional<std::uint32_t> HandleNumber(std::string_view text) {
  if (auto value = StrToInt(text)) return static_cast<std::uint32_t>(*value);
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

bool IsLeadingMark(char c) { return c == ' ' || c == '-' || c == '/' || c == ':' || c == 'P' || c == 'p'; }

}  // namespace

const char* ResourceNameOf(Picture picture) {
  switch (picture) {
    case Picture::FirstWord: return "PREVIEWFIRSTWORD";
    case Picture::SecondWord: return "PREVIEWSECONDWORD";
    case Picture::Blend:
    case Picture::BlendBack: break;
  }
  return "PREVIEWBLEND";
}

std::uint32_t HostHandleFromArguments(const std::vector<std::string>& arguments) {
  std::string_view text;
  if (arguments.size() >= 2) {
    text = arguments[1];
  } else {
    if (!arguments.empty()) text = arguments.front();
    while (!text.empty() && IsLeadingMark(text.front())) text.remove_prefix(1);
  }
  return HandleNumber(text).value_or(0);
}

std::optional<Picture> PreviewAnimation::Due(std::uint32_t now) {
  if (now - since_ < wait_) return std::nullopt;
  step_ = step_ % StepsPerCycle + 1;
  switch (step_) {
    case 1:
    case 2: return Picture::FirstWord;
    case 3: return Picture::Blend;
    case 4:
    case 5: return Picture::SecondWord;
    default: return Picture::BlendBack;
  }
}

void PreviewAnimation::Drawn(std::uint32_t now) {
  since_ = now;
  wait_ = StepMilliseconds;
}

}  // namespace preview
