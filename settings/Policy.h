// Settings an organization sets: which value of a policy key a setting
// takes, in which type and range, and in what order the sources count. A
// mandatory value (the policy key itself) is in force over the user's own;
// a recommended one (its Recommended subkey) stands where the user has
// stored none. The machine's key counts before the user's. Reading the
// keys is the platform's affair: this unit takes what they hold and
// decides.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace settings {

// Under HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER alike. The saver only ever
// reads these keys.
inline constexpr char kPolicyKey[] = "Software\\Policies\\Brindlewood\\Glimmerline";
inline constexpr char kRecommendedSubkey[] = "Recommended";

// The four keys a policy value may come from, the ones that count first
// first within mandatory and within recommended.
enum class PolicySource { Machine, User, MachineRecommended, UserRecommended };
inline constexpr std::array kPolicySources = {PolicySource::Machine, PolicySource::User,
                                              PolicySource::MachineRecommended, PolicySource::UserRecommended};

// A value as a policy key holds it. Text of a type that expands variables
// comes with them expanded already.
struct PolicyData {
  enum class Kind { Text, ExpandableText, Number, Other };
  Kind kind = Kind::Other;
  std::string text;          // Text and ExpandableText, UTF-8
  std::uint32_t number = 0;  // Number: a 32-bit DWORD
};

// What a setting is, as a policy gives it.
enum class PolicyType {
  FileName,  // text, with variables or without; not empty
  FaceName,  // text of at most 31 UTF-16 units (a font face's limit); not empty
  Number,    // a DWORD within [min, max]
  Colour,    // a DWORD 0x00bbggrr within 0..0xFFFFFF, or text "#rrggbb"
};

struct PolicyRule {
  const char* name;
  PolicyType type;
  std::int32_t min = 0;
  std::int32_t max = 0;
};

// The twelve settings a policy may set, in the dialog's reading order, with
// the ranges the saver honours.
inline constexpr std::array<PolicyRule, 13> kPolicyRules = {{
    {"Filename", PolicyType::FileName},
    {"Color", PolicyType::Colour, 0, 0xFFFFFF},
    {"FontName", PolicyType::FaceName},
    {"FontBold", PolicyType::Number, 0, 1},
    {"FontColor", PolicyType::Colour, 0, 0xFFFFFF},
    {"FontItalic", PolicyType::Number, 0, 1},
    {"FontSize", PolicyType::Number, 1, 1638},  // points, as the font dialog takes them
    {"FadeDelay", PolicyType::Number, 1, 65535},  // milliseconds per step
    {"FadeStep", PolicyType::Number, 1, 100},     // percent per step
    {"LineDelay", PolicyType::Number, 1, 65},     // seconds: 65535 ms at most
    {"Monitors", PolicyType::Number, 0, 2},
    {"Order", PolicyType::Number, 0, 1},
    {"Drift", PolicyType::Number, 0, 1},
}};

const PolicyRule* PolicyRuleOf(std::string_view name);

// A value in force: text for the two names, a number for the rest.
using PolicyValue = std::variant<std::string, std::int32_t>;

// The value a policy key's data stands for, or nothing when its type or
// range does not fit the setting (the next source then counts).
std::optional<PolicyValue> AcceptPolicyValue(std::string_view name, const PolicyData& data);

// "#rrggbb" (either case) as a colour value 0x00bbggrr; nothing for any other text.
std::optional<std::int32_t> ColourFromHex(std::string_view text);

// What the four keys hold, decided.
class Policies {
public:
  // Takes what one key holds for one name; data that the rules refuse is
  // as good as none. The order of the calls does not matter.
  void Take(PolicySource source, std::string_view name, const PolicyData& data);

  // The value in force over the user's own: the machine's, else the user's.
  const PolicyValue* Mandatory(std::string_view name) const;
  // The value that stands where the user has none, mandatory ones aside.
  const PolicyValue* Recommended(std::string_view name) const;

  bool Managed(std::string_view name) const { return Mandatory(name) != nullptr; }
  bool AnyManaged() const;
  bool AllManaged() const;

private:
  const PolicyValue* Find(PolicySource first, PolicySource second, std::string_view name) const;
  std::array<std::map<std::string, PolicyValue, std::less<>>, kPolicySources.size()> values_;
};

}  // namespace settings
