/*
 * Tests the acceptance rules row by row and the ranking of the four sources. The first test runs a
 * table of name, data and expected value through AcceptPolicyValue, where an empty optional means
 * refused. The second feeds a Policies in deliberately mixed order and checks which value each
 * lookup finds.
 */
#include "settings/Policy.h"

#include <gtest/gtest.h>

namespace settings {
namespace {

// Aggregate initialisation fills PolicyData in field order: kind, text, number.
PolicyData Number(std::uint32_t n) { return {PolicyData::Kind::Number, {}, n}; }
PolicyData Text(std::string t) { return {PolicyData::Kind::Text, std::move(t), 0}; }
PolicyData Expandable(std::string t) { return {PolicyData::Kind::ExpandableText, std::move(t), 0}; }
PolicyData Other() { return {}; }

// A lead byte for a two-byte sequence plus 30 ASCII characters counts 31 UTF-16 units and passes,
// while a four-byte sequence plus 30 counts 32 and fails. FadeDelay 0xFFFFFFFF fails because
// ranges are compared unsigned.
TEST(AcceptPolicyValueTest, EachSettingTakesItsTypeWithinItsRange) {
  const std::optional<PolicyValue> none;
  const struct {
    const char* name;
    PolicyData data;
    std::optional<PolicyValue> accepted;
  } cases[] = {
      {"Filename", Text("\\\\server\\share\\lines.txt"), PolicyValue{"\\\\server\\share\\lines.txt"}},
      {"Filename", Expandable("C:\\Users\\ann\\lines.txt"), PolicyValue{"C:\\Users\\ann\\lines.txt"}},
      {"Filename", Text(""), none},  // a policy naming no file sets nothing
      {"Filename", Number(1), none},
      {"FontName", Text("Liberation Sans"), PolicyValue{"Liberation Sans"}},
      {"FontName", Text(std::string(31, 'a')), PolicyValue{std::string(31, 'a')}},
      {"FontName", Text(std::string(32, 'a')), none},  // longer than any face name
      {"FontName", Text("\xC3\xA9" + std::string(30, 'a')), PolicyValue{"\xC3\xA9" + std::string(30, 'a')}},
      {"FontName", Text("\xF0\x9F\x98\x80" + std::string(30, 'a')), none},  // two UTF-16 units, 32 in all
      {"FontName", Expandable("Arial"), none},
      {"FontName", Text(""), none},
      {"Color", Number(0), PolicyValue{0}},
      {"Color", Number(0xFFFFFF), PolicyValue{0xFFFFFF}},
      {"Color", Number(0x1000000), none},
      {"Color", Number(0x8000000F), none},  // a system colour is no colour a policy may give
      {"Color", Text("#ff8000"), PolicyValue{0x0080FF}},
      {"FontColor", Text("#00FF7f"), PolicyValue{0x7FFF00}},
      {"Color", Text("ff8000"), none},
      {"Color", Text("#ff800"), none},
      {"Color", Text("#ff800g"), none},
      {"Color", Expandable("#ff8000"), none},
      {"FontBold", Number(1), PolicyValue{1}},
      {"FontBold", Number(2), none},
      {"FontItalic", Text("1"), none},
      {"FontSize", Number(1), PolicyValue{1}},
      {"FontSize", Number(1638), PolicyValue{1638}},
      {"FontSize", Number(0), none},
      {"FontSize", Number(1639), none},
      {"FadeDelay", Number(65535), PolicyValue{65535}},
      {"FadeDelay", Number(0), none},
      {"FadeDelay", Number(0xFFFFFFFF), none},  // not -1
      {"FadeStep", Number(100), PolicyValue{100}},
      {"FadeStep", Number(101), none},
      {"LineDelay", Number(65), PolicyValue{65}},
      {"LineDelay", Number(66), none},
      {"Monitors", Number(2), PolicyValue{2}},
      {"Monitors", Number(3), none},
      {"Order", Number(1), PolicyValue{1}},
      {"Order", Number(2), none},
      {"Order", Other(), none},
      {"Drift", Number(1), PolicyValue{1}},
      {"Drift", Number(2), none},
      {"LineIndex", Number(3), none},  // the user's own, never a policy's
      {"ShufflePass", Number(3), none},
  };
  for (const auto& c : cases) {
    // Printing both text and number lets a failing row be told apart from others of the same name.
    EXPECT_EQ(AcceptPolicyValue(c.name, c.data), c.accepted) << c.name << " " << c.data.text << c.data.number;
  }
}

TEST(PoliciesTest, MachineBeforeUserAndMandatoryApartFromRecommended) {
  Policies p;
  // The order of reading does not decide: the machine's key does.
  p.Take(PolicySource::User, "FadeStep", Number(20));
  p.Take(PolicySource::Machine, "FadeStep", Number(30));
  p.Take(PolicySource::UserRecommended, "LineDelay", Number(7));
  p.Take(PolicySource::MachineRecommended, "LineDelay", Number(8));
  // Only a recommended value exists for Order, so Recommended finds 1 while Managed stays false.
  p.Take(PolicySource::UserRecommended, "Order", Number(1));
  // A value the rules refuse leaves the next source to count.
  p.Take(PolicySource::Machine, "Monitors", Number(9));
  p.Take(PolicySource::User, "Monitors", Number(2));

  EXPECT_EQ(*p.Mandatory("FadeStep"), PolicyValue{30});
  EXPECT_EQ(*p.Recommended("LineDelay"), PolicyValue{8});
  EXPECT_EQ(*p.Recommended("Order"), PolicyValue{1});
  EXPECT_EQ(*p.Mandatory("Monitors"), PolicyValue{2});
  EXPECT_EQ(p.Mandatory("LineDelay"), nullptr) << "a recommendation manages nothing";
  EXPECT_EQ(p.Recommended("FadeStep"), nullptr);
  EXPECT_TRUE(p.Managed("FadeStep"));
  EXPECT_FALSE(p.Managed("Order"));
  EXPECT_TRUE(p.AnyManaged());
  EXPECT_FALSE(p.AllManaged());
  // A Policies that has taken nothing manages no name.
  EXPECT_FALSE(Policies().AnyManaged());

  // Each rule gets a value it accepts: its max for Number and Colour, "x" for the text types. That
  // leaves every name with a mandatory value, so AllManaged turns true.
  for (const PolicyRule& rule : kPolicyRules)
    p.Take(PolicySource::User, rule.name, rule.type == PolicyType::Number || rule.type == PolicyType::Colour
                                              ? Number(static_cast<std::uint32_t>(rule.max))
                                              : Text("x"));
  EXPECT_TRUE(p.AllManaged());
}

}  // namespace
}  // namespace settings
