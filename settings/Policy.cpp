/*
 * Checks what a policy key holds against the rule table and keeps the values it accepts, one map
 * per source. Take stores only accepted data, so refused data leaves that source empty and the
 * other source of the pair counts. Mandatory and Recommended each try the machine's map before the
 * user's. AnyManaged and AllManaged ask about the names in kPolicyRules alone.
 */
#include "settings/Policy.h"

#include <algorithm>

namespace settings {

namespace {

// Gives -1 for any character that is not a hex digit; ColourFromHex refuses the whole text on
// that.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The UTF-16 units a UTF-8 text takes: one per character, two for one
// beyond the basic plane (a four-byte sequence).
std::size_t Utf16Units(std::string_view text) {
  std::size_t units = 0;
  for (unsigned char c : text) {
    // Continuation bytes (10xxxxxx) add nothing, so each character is counted once, at its lead
    // byte; a lead byte of 0xF0 or more starts a four-byte sequence, which needs a surrogate pair.
    if ((c & 0xC0) == 0x80) continue;
    units += c >= 0xF0 ? 2 : 1;
  }
  return units;
}

// FaceName text may take up to this many UTF-16 units: 31 passes, 32 is refused.
constexpr std::size_t kFaceNameUnits = 31;

}  // namespace

// A linear search by exact, case-sensitive name; names outside the table, such as LineIndex, give
// nullptr, and AcceptPolicyValue then refuses them.
const PolicyRule* PolicyRuleOf(std::string_view name) {
  const auto* rule = std::find_if(kPolicyRules.begin(), kPolicyRules.end(),
                                  [name](const PolicyRule& r) { return name == r.name; });
  return rule == kPolicyRules.end() ? nullptr : rule;
}

std::optional<std::int32_t> ColourFromHex(std::string_view text) {
  // The length test comes first, so empty text never reaches text[0].
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  std::uint32_t rgb = 0;
  for (char c : text.substr(1)) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    // Six digits of 4 bits each fill 24 bits, so rgb never exceeds 0xFFFFFF.
    rgb = rgb << 4 | static_cast<std::uint32_t>(digit);
  }
  // The text reads red first; a colour value holds red in its low byte.
  const std::uint32_t r = rgb >> 16, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  // "#ff8000" gives rgb 0xFF8000, so r=0xFF, g=0x80, b=0x00, and the result is 0x0080FF.
  return static_cast<std::int32_t>(b << 16 | g << 8 | r);
}

std::optional<PolicyValue> AcceptPolicyValue(std::string_view name, const PolicyData& data) {
  const PolicyRule* rule = PolicyRuleOf(name);
  if (!rule) return std::nullopt;
  using Kind = PolicyData::Kind;
  // The comparison is unsigned, so a DWORD of 0xFFFFFFFF is 4294967295 and fails every max instead
  // of reading as -1; the table's bounds are all non-negative, so the casts keep them.
  const auto inRange = [rule](std::uint32_t n) -> std::optional<PolicyValue> {
    if (n < static_cast<std::uint32_t>(rule->min) || n > static_cast<std::uint32_t>(rule->max)) return std::nullopt;
    return static_cast<std::int32_t>(n);
  };
  switch (rule->type) {
    case PolicyType::FileName:
      // A file name takes either text kind, while a face name takes plain Text only.
      if ((data.kind != Kind::Text && data.kind != Kind::ExpandableText) || data.text.empty()) return std::nullopt;
      return data.text;
    case PolicyType::FaceName:
      if (data.kind != Kind::Text || data.text.empty() || Utf16Units(data.text) > kFaceNameUnits) return std::nullopt;
      return data.text;
    case PolicyType::Number:
      if (data.kind != Kind::Number) return std::nullopt;
      return inRange(data.number);
    case PolicyType::Colour:
      // A colour is either a number within its range or "#rrggbb" text; expandable text is
      // refused.
      if (data.kind == Kind::Number) return inRange(data.number);
      if (data.kind != Kind::Text) return std::nullopt;
      if (auto colour = ColourFromHex(data.text)) return *colour;
      return std::nullopt;
  }
  // Reached only for a type value outside the enum's four cases.
  return std::nullopt;
}

void Policies::Take(PolicySource source, std::string_view name, const PolicyData& data) {
  std::optional<PolicyValue> value = AcceptPolicyValue(name, data);
  // insert_or_assign lets a second accepted value from the same source and name replace the first.
  if (value) values_[static_cast<std::size_t>(source)].insert_or_assign(std::string(name), std::move(*value));
}

const PolicyValue* Policies::Find(PolicySource first, PolicySource second, std::string_view name) const {
  // The second source is looked at only when the first holds nothing for this name.
  for (PolicySource source : {first, second}) {
    const auto& values = values_[static_cast<std::size_t>(source)];
    // The map's std::less<> comparator lets find take the string_view without building a
    // std::string.
    if (auto it = values.find(name); it != values.end()) return &it->second;
  }
  return nullptr;
}

const PolicyValue* Policies::Mandatory(std::string_view name) const {
  return Find(PolicySource::Machine, PolicySource::User, name);
}

const PolicyValue* Policies::Recommended(std::string_view name) const {
  return Find(PolicySource::MachineRecommended, PolicySource::UserRecommended, name);
}

bool Policies::AnyManaged() const {
  return std::any_of(kPolicyRules.begin(), kPolicyRules.end(), [this](const PolicyRule& r) { return Managed(r.name); });
}

bool Policies::AllManaged() const {
  return std::all_of(kPolicyRules.begin(), kPolicyRules.end(), [this](const PolicyRule& r) { return Managed(r.name); });
}

}  // namespace settings
