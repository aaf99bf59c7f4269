// The administrative templates against the code: every policy they define
// is written the way Group Policy writes it (the key, the value name and
// the type its element gives, the values at both ends of its range), for
// the machine and for the user, and the saver's read and the settings
// dialog must honour it; a value just outside the template's range must be
// ignored. So a template and the code cannot disagree on a name, a type or
// a range. The table of policies comes from the .admx itself
// (tests/policy/check_templates.py table), in GLIMMERLINE_POLICY_TABLE.
#include <windows.h>

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "config/Cfg.h"
#include "platform/Registry.h"
#include "settings/PolicyStore.h"
#include "settings/SettingsStore.h"

namespace {

using namespace settings;

// The user's key of this test; the test's string table names it.
const char kUserKey[] = "Software\\Brindlewood\\GlimmerlineTests\\Templates\\";

struct PolicyRow {
  std::string name, policyClass, key, valueName, kind;
  std::vector<std::string> args;
  bool Recommended() const { return key.ends_with("\\Recommended"); }
};

std::vector<PolicyRow> ReadTable() {
  std::vector<PolicyRow> rows;
  const char* path = std::getenv("GLIMMERLINE_POLICY_TABLE");
  if (!path) return rows;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    PolicyRow row;
    std::getline(fields, row.name, '\t');
    std::getline(fields, row.policyClass, '\t');
    std::getline(fields, row.key, '\t');
    std::getline(fields, row.valueName, '\t');
    std::getline(fields, row.kind, '\t');
    for (std::string arg; std::getline(fields, arg, '\t');) row.args.push_back(arg);
    rows.push_back(row);
  }
  return rows;
}

// What a value in force reads as, for the receiver below.
class InForce : public SaverSettingsReceiver {
public:
  void Filename(const std::string& v) override { values["Filename"] = v; }
  void Color(std::int32_t v) override { values["Color"] = std::to_string(v); }
  void FontName(const std::string& v) override { values["FontName"] = v; }
  void FontBold(bool v) override { values["FontBold"] = std::to_string(v); }
  void FontColor(std::int32_t v) override { values["FontColor"] = std::to_string(v); }
  void FontItalic(bool v) override { values["FontItalic"] = std::to_string(v); }
  void FontSize(std::int32_t v) override { values["FontSize"] = std::to_string(v); }
  void FadeDelay(std::int32_t v) override { values["FadeDelay"] = std::to_string(v); }
  void FadeStep(std::int32_t v) override { values["FadeStep"] = std::to_string(v); }
  void LineDelay(std::int32_t v) override { values["LineDelay"] = std::to_string(v); }
  void Monitors(MonitorMode v) override { values["Monitors"] = std::to_string(static_cast<int>(v)); }
  void Order(LineOrder v) override { values["Order"] = std::to_string(static_cast<int>(v)); }
  void Drift(bool v) override { values["Drift"] = std::to_string(v); }
  void LineIndex(std::int32_t v) override { values["LineIndex"] = std::to_string(v); }
  void ShufflePass(std::uint32_t) override {}
  std::map<std::string, std::string> values;
};

// The user's own settings, each unlike any value the policies write.
SettingsToSave OwnSettings() {
  return {"C:\\own.txt", 0x010101, false, 0x020202, false, "Own Face", 11, 12, 13, 14, MonitorMode::PrimaryOnly,
          LineOrder::FileOrder};
}

// One value a policy writes and how the saver reads it.
struct Written {
  DWORD type;
  std::string text;  // REG_SZ, REG_EXPAND_SZ
  DWORD number = 0;  // REG_DWORD
  std::string inForce;
};

// What an administrator types into a text policy, by value name: the
// templates say it in their explanations, not in their elements.
std::vector<Written> TextsFor(const PolicyRow& row) {
  const std::size_t maxLength = std::stoul(row.args.at(0));
  const DWORD type = row.args.at(1) == "1" ? REG_EXPAND_SZ : REG_SZ;
  if (row.valueName == "Filename") {
    const std::string longest = "\\\\server\\" + std::string(maxLength - 9, 'f');
    return {{type, "\\\\server\\%GLIMMERLINE_TEMPLATE_USER%.txt", 0, "\\\\server\\ann.txt"},
            {type, longest, 0, longest}};
  }
  if (row.valueName == "FontName") {
    const std::string longest(maxLength, 'F');
    return {{type, "Liberation Serif", 0, "Liberation Serif"}, {type, longest, 0, longest}};
  }
  // A colour as # and six hex digits, red first; the saver holds it blue first.
  EXPECT_EQ(maxLength, 7u) << row.name;
  return {{type, "#FF8000", 0, std::to_string(0x0080FF)}, {type, "#0a0b0c", 0, std::to_string(0x0C0B0A)}};
}

std::vector<Written> InRange(const PolicyRow& row) {
  const auto number = [](DWORD n) { return Written{REG_DWORD, {}, n, std::to_string(n)}; };
  if (row.kind == "text") return TextsFor(row);
  if (row.kind == "decimal") return {number(std::stoul(row.args.at(0))), number(std::stoul(row.args.at(1)))};
  if (row.kind == "flag") return {number(std::stoul(row.args.at(0))), number(std::stoul(row.args.at(1)))};
  std::vector<Written> items;
  std::istringstream values(row.args.at(0));
  for (std::string v; std::getline(values, v, ',');) items.push_back(number(std::stoul(v)));
  return items;
}

// Values just outside the range: the saver must ignore them as the
// template would never write them.
std::vector<DWORD> OutOfRange(const PolicyRow& row) {
  if (row.kind == "decimal") {
    std::vector<DWORD> out = {std::stoul(row.args.at(1)) + 1};
    if (const DWORD min = std::stoul(row.args.at(0)); min > 0) out.push_back(min - 1);
    return out;
  }
  if (row.kind == "enum") {
    DWORD highest = 0;
    std::istringstream values(row.args.at(0));
    for (std::string v; std::getline(values, v, ',');) highest = std::max<DWORD>(highest, std::stoul(v));
    return {highest + 1};
  }
  if (row.kind == "flag") return {2};
  return {};
}

void Put(HKEY root, const std::string& key, const std::string& name, const Written& w) {
  HKEY k = nullptr;
  ASSERT_EQ(::RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr), ERROR_SUCCESS);
  if (w.type == REG_DWORD)
    ::RegSetValueExA(k, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&w.number), sizeof w.number);
  else
    ::RegSetValueExA(k, name.c_str(), 0, w.type, reinterpret_cast<const BYTE*>(w.text.c_str()),
                     static_cast<DWORD>(w.text.size() + 1));
  ::RegCloseKey(k);
}

void ClearPolicies() {
  TRegistry(HKEY_LOCAL_MACHINE).DeleteKey(kPolicyKey);
  TRegistry(HKEY_CURRENT_USER).DeleteKey(kPolicyKey);
}

std::map<std::string, std::string> SaverReads() {
  InForce read;
  LoadForSaver(kUserKey, read, ReadPolicies());
  return read.values;
}

struct FreeComponent {
  void operator()(TComponent* c) const { TComponent::Free(c); }
};

// What the dialog shows for a setting, and whether its control is enabled.
std::pair<std::string, bool> DialogShows(TFormCfg& form, const std::string& name) {
  TFont& font = form.FontDialog1->Font();
  const bool fontEnabled = form.ButtonFont->Enabled();
  if (name == "Filename") return {form.OpenDialog1->FileName, form.ButtonFile->Enabled()};
  if (name == "Color") return {std::to_string(form.ColorDialog1->Color), form.ButtonBackground->Enabled()};
  if (name == "FontName") return {font.Name(), fontEnabled};
  if (name == "FontBold") return {std::to_string(font.Style().Bold), fontEnabled};
  if (name == "FontColor") return {std::to_string(font.Color()), fontEnabled};
  if (name == "FontItalic") return {std::to_string(font.Style().Italic), fontEnabled};
  if (name == "FontSize") return {std::to_string(font.Size()), fontEnabled};
  if (name == "FadeDelay") return {std::to_string(form.SpinEditFadeDelay->Value()), form.SpinEditFadeDelay->Enabled()};
  if (name == "FadeStep") return {std::to_string(form.SpinEditFadeStep->Value()), form.SpinEditFadeStep->Enabled()};
  if (name == "LineDelay") return {std::to_string(form.SpinEditLineDelay->Value()), form.SpinEditLineDelay->Enabled()};
  if (name == "Monitors") return {std::to_string(form.ComboBoxMonitors->ItemIndex()), form.ComboBoxMonitors->Enabled()};
  if (name == "Order") return {std::to_string(form.ComboBoxOrder->ItemIndex()), form.ComboBoxOrder->Enabled()};
  if (name == "Drift") return {std::to_string(form.CheckBoxDrift->Checked()), form.CheckBoxDrift->Enabled()};
  ADD_FAILURE() << "no control for " << name;
  return {};
}

class PolicyTemplatesTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    ::InitCommonControlsEx(&icc);
    ::SetEnvironmentVariableA("GLIMMERLINE_TEMPLATE_USER", "ann");
  }
  void SetUp() override {
    ClearPolicies();
    SaveAll(kUserKey, OwnSettings());
    own_ = SaverReads();
  }
  void TearDown() override {
    ClearPolicies();
    TRegistry().DeleteKey(kUserKey);
  }
  std::map<std::string, std::string> own_;
};

TEST_F(PolicyTemplatesTest, TheTemplatesDefineEverySettingForMachineAndUserMandatoryAndRecommended) {
  const std::vector<PolicyRow> rows = ReadTable();
  ASSERT_FALSE(rows.empty()) << "GLIMMERLINE_POLICY_TABLE names the templates' table";
  std::map<std::string, int> seen;
  for (const PolicyRow& row : rows) {
    EXPECT_EQ(row.policyClass, "Both") << row.name;
    EXPECT_TRUE(row.key == kPolicyKey || row.key == std::string(kPolicyKey) + "\\" + kRecommendedSubkey) << row.key;
    EXPECT_NE(PolicyRuleOf(row.valueName), nullptr) << row.valueName << " is no setting the saver reads";
    ++seen[row.valueName + (row.Recommended() ? " recommended" : "")];
  }
  for (const PolicyRule& rule : kPolicyRules) {
    EXPECT_EQ(seen[std::string(rule.name)], 1) << rule.name;
    EXPECT_EQ(seen[std::string(rule.name) + " recommended"], 1) << rule.name;
  }
}

TEST_F(PolicyTemplatesTest, TheSaverAndTheDialogHonourEveryValueEveryPolicyWrites) {
  const std::vector<PolicyRow> rows = ReadTable();
  ASSERT_FALSE(rows.empty());
  for (const PolicyRow& row : rows) {
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
      const char* rootName = root == HKEY_LOCAL_MACHINE ? "machine" : "user";
      for (const Written& w : InRange(row)) {
        SCOPED_TRACE(row.name + " " + rootName + " " + w.inForce);
        ClearPolicies();
        SaveAll(kUserKey, OwnSettings());
        Put(root, row.key, row.valueName, w);
        if (!row.Recommended()) {
          EXPECT_EQ(SaverReads()[row.valueName], w.inForce) << "over the user's own";
          std::unique_ptr<TFormCfg, FreeComponent> form(new TFormCfg(nullptr));
          form->AfterConstruction();  // the dialog's load, as the application runs it
          const auto [shown, enabled] = DialogShows(*form, row.valueName);
          EXPECT_EQ(shown, w.inForce);
          // The font dialog stays the user's while any part of the font is
          // theirs (the dialog puts the managed parts back after it).
          EXPECT_EQ(enabled, row.valueName.starts_with("Font")) << "a managed setting's control is disabled";
          EXPECT_TRUE(form->LabelManaged->Visible());
          form->ButtonOk->OnClick(form->ButtonOk);
          InForce stored;
          LoadForSaver(kUserKey, stored);
          EXPECT_EQ(stored.values[row.valueName], own_[row.valueName]) << "Ok stored the managed value";
        } else {
          EXPECT_EQ(SaverReads()[row.valueName], own_[row.valueName]) << "the user's own counts";
          // Where the user has none, the recommendation stands.
          ASSERT_EQ(::RegDeleteKeyValueA(HKEY_CURRENT_USER, kUserKey, row.valueName.c_str()), ERROR_SUCCESS);
          EXPECT_EQ(SaverReads()[row.valueName], w.inForce) << "where the user has no value";
          std::unique_ptr<TFormCfg, FreeComponent> form(new TFormCfg(nullptr));
          form->AfterConstruction();  // the dialog's load, as the application runs it
          const auto [shown, enabled] = DialogShows(*form, row.valueName);
          EXPECT_EQ(shown, w.inForce);
          EXPECT_TRUE(enabled) << "the user may change a recommended setting";
          EXPECT_FALSE(form->LabelManaged->Visible());
        }
      }
      for (DWORD outside : OutOfRange(row)) {
        SCOPED_TRACE(row.name + " " + rootName + " outside: " + std::to_string(outside));
        ClearPolicies();
        SaveAll(kUserKey, OwnSettings());
        Put(root, row.key, row.valueName, {REG_DWORD, {}, outside, {}});
        EXPECT_EQ(SaverReads()[row.valueName], own_[row.valueName]) << "ignored";
      }
    }
  }
}

}  // namespace
