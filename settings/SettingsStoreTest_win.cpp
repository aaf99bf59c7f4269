/*
 * Checks the registry routines against a real key under HKEY_CURRENT_USER, separate from the
 * saver's own and deleted before and after every test. Most tests write a full key with SaveAll,
 * change or remove single values through the Win32 API, then read back with LoadForSaver or
 * LoadAll into a Recorder that keeps the last value handed over per setting. TypeOf shows which
 * registry type a write left. PolicyStoreTest also clears a test policy key in both hives, fills
 * it as Group Policy would, and checks ReadPolicies and how the reads and SaveAll layer its values
 * over the user's own.
 */
#include "settings/SettingsStore.h"

#include "settings/PolicyStore.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "platform/Registry.h"

namespace settings {
namespace {

const std::string kKey = "Software\\Brindlewood\\GlimmerlineTests\\Settings\\";

// Keeps the last value handed over for each setting, by name; a name missing from both maps was
// never handed over, which the tests check with count. Bools land as 0 or 1 and the enums as their
// integers, so SameLine and Shuffled read as 1.
class Recorder : public SaverSettingsReceiver {
public:
  void Filename(const std::string& v) override { text["Filename"] = v; }
  void Color(std::int32_t v) override { number["Color"] = v; }
  void FontName(const std::string& v) override { text["FontName"] = v; }
  void FontBold(bool v) override { number["FontBold"] = v; }
  void FontColor(std::int32_t v) override { number["FontColor"] = v; }
  void FontItalic(bool v) override { number["FontItalic"] = v; }
  void FontSize(std::int32_t v) override { number["FontSize"] = v; }
  void FadeDelay(std::int32_t v) override { number["FadeDelay"] = v; }
  void FadeStep(std::int32_t v) override { number["FadeStep"] = v; }
  void LineDelay(std::int32_t v) override { number["LineDelay"] = v; }
  void LineIndex(std::int32_t v) override { number["LineIndex"] = v; }
  // Kept as int32, so a pass above INT32_MAX reads negative here and is cast back to uint32 to
  // compare.
  void ShufflePass(std::uint32_t v) override { number["ShufflePass"] = static_cast<std::int32_t>(v); }
  void Monitors(MonitorMode v) override { number["Monitors"] = static_cast<std::int32_t>(v); }
  void Order(LineOrder v) override { number["Order"] = static_cast<std::int32_t>(v); }
  void Drift(bool v) override { number["Drift"] = v; }
  std::map<std::string, std::string> text;
  std::map<std::string, std::int32_t> number;
};

// Asks only for the type, with no data buffer; any failure, a missing value or a missing key
// alike, gives REG_NONE, so REG_NONE means "not stored".
DWORD TypeOf(const char* name) {
  DWORD type = 0;
  if (::RegGetValueA(HKEY_CURRENT_USER, kKey.c_str(), name, RRF_RT_ANY, &type, nullptr, nullptr) !=
      ERROR_SUCCESS)
    return REG_NONE;
  return type;
}

class SettingsStoreTest : public testing::Test {
protected:
  // Deleting in SetUp too means a key left by an aborted earlier run cannot leak into the test.
  void SetUp() override { TRegistry().DeleteKey(kKey); }
  void TearDown() override { TRegistry().DeleteKey(kKey); }
  // The fields in write order: FadeDelay 10, FadeStep 50, LineDelay 3, Monitors SameLine (1),
  // Order Shuffled (1), Drift on; the later tests check these numbers.
  static SettingsToSave Sample() {
    return {"C:\\lines.txt", 0x123456, true, 0xFFFF00, false, "Arial", 24, 10, 50, 3, MonitorMode::SameLine,
            LineOrder::Shuffled, true};
  }
};

TEST_F(SettingsStoreTest, SaveAllRewritesTheWholeKey) {
  {
    TRegistry reg;
    // A subkey and an unknown value are planted to show SaveAll deletes the whole key, not only
    // the values it knows.
    ASSERT_TRUE(reg.OpenKey(kKey + "Stale", true));
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.WriteString("Leftover", "x");
    // A stored place of 7, which SaveAll must replace with -1.
    reg.WriteInteger(kLineIndex, 7);
  }
  SaveAll(kKey, Sample());

  for (const char* name : {kColor, kFontBold, kFontColor, kFontItalic, kFontSize, kFadeDelay, kFadeStep,
                           kLineDelay, kLineIndex, kMonitors, kOrder, kDrift})
    EXPECT_EQ(TypeOf(name), static_cast<DWORD>(REG_DWORD)) << name;
  EXPECT_EQ(TypeOf(kFilename), static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(TypeOf(kFontName), static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(TypeOf("Leftover"), static_cast<DWORD>(REG_NONE)) << "the key is deleted first";
  HKEY stale = nullptr;
  EXPECT_NE(::RegOpenKeyExA(HKEY_CURRENT_USER, (kKey + "Stale").c_str(), 0, KEY_READ, &stale), ERROR_SUCCESS);

  Recorder r;
  EXPECT_EQ(LoadForSaver(kKey, r), ReadResult::Complete);
  EXPECT_EQ(r.text["Filename"], "C:\\lines.txt");
  EXPECT_EQ(r.number["Color"], 0x123456);
  EXPECT_EQ(r.number["FontBold"], 1);
  // SaveAll writes -1 whatever place was stored, so after every save from the dialog the saver
  // starts again before the first line.
  EXPECT_EQ(r.number["LineIndex"], -1);
  EXPECT_EQ(r.number["Monitors"], 1);
  EXPECT_EQ(r.number["Order"], 1);
  EXPECT_EQ(r.number["Drift"], 1);
}

// Monitors reads as the primary alone, Order as the file's order.
TEST_F(SettingsStoreTest, MonitorsAndOrderOfAnotherTypeOrOutOfRangeReadAsTheFirstChoiceWithoutStoppingTheRead) {
  // Each case starts from a full save, so only the one value differs from Sample.
  const auto store = [](const char* name, DWORD type, const void* data, DWORD size) {
    SaveAll(kKey, Sample());
    HKEY key = nullptr;
    ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, kKey.c_str(), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    RegKey owned(key);
    ::RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
  };
  // 3 names neither a mode nor an order; the QWORD 2 and the text "2" would name one if read as
  // numbers, so the three cases show that the type, not only the value, sends a setting back to
  // its first choice.
  const DWORD three = 3;
  const unsigned long long wide = 2;
  const char text[] = "2";
  for (const char* name : {kMonitors, kOrder, kDrift}) {
    for (auto [type, data, size] : {std::tuple<DWORD, const void*, DWORD>{REG_DWORD, &three, sizeof three},
                                    {REG_QWORD, &wide, sizeof wide},
                                    {REG_SZ, text, sizeof text}}) {
      store(name, type, data, size);
      Recorder r;
      EXPECT_EQ(LoadForSaver(kKey, r), ReadResult::Complete) << name << ' ' << type;
      // 0 is PrimaryOnly, FileOrder or Drift off; Sample stored 1 for each.
      EXPECT_EQ(r.number[name], 0) << name << ' ' << type;
      // LineIndex is handed over last, so -1 here shows the read went on to the end.
      EXPECT_EQ(r.number["LineIndex"], -1) << name << ' ' << type;
      Recorder dialog;
      EXPECT_EQ(LoadAll(kKey, dialog), ReadResult::Complete) << name << ' ' << type;
    }
  }
  // Keys earlier versions wrote: without Order, and without Monitors too.
  // Complete, each value missing at its first choice, the others as stored.
  for (bool withMonitors : {true, false}) {
    SaveAll(kKey, Sample());
    {
      HKEY key = nullptr;
      ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, kKey.c_str(), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
      RegKey owned(key);
      ::RegDeleteValueA(key, kOrder);
      if (!withMonitors) ::RegDeleteValueA(key, kMonitors);
    }
    Recorder r;
    EXPECT_EQ(LoadAll(kKey, r), ReadResult::Complete) << withMonitors;
    // Sample's SameLine (1) survives when only Order is deleted; a deleted Monitors reads as 0.
    EXPECT_EQ(r.number["Monitors"], withMonitors ? 1 : 0);
    EXPECT_EQ(r.number["Order"], 0) << withMonitors;
  }
}

TEST_F(SettingsStoreTest, NoKeyReadsOnlyTheFileNameAndLeavesAnEmptyKey) {
  Recorder r;
  // Opened with creation, the missing key is made empty rather than reported as KeyNotOpened;
  // reading it then stops at the first number.
  EXPECT_EQ(LoadAll(kKey, r), ReadResult::Stopped);
  EXPECT_EQ(r.text, (std::map<std::string, std::string>{{"Filename", ""}}));
  // Monitors, Order and Drift are read apart from the chain, so they come even from an empty key,
  // each at 0.
  EXPECT_EQ(r.number, (std::map<std::string, std::int32_t>{{"Drift", 0}, {"Monitors", 0}, {"Order", 0}}));
  HKEY key = nullptr;
  ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, kKey.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  RegKey owned(key);
  // Starts at 1, so a query that leaves it untouched fails the check below.
  DWORD values = 1;
  ::RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                     nullptr, nullptr);
  EXPECT_EQ(values, 0u);
}

// FadeStep as a QWORD stops the chain there; FontName, earlier in it, is simply deleted.
TEST_F(SettingsStoreTest, AWrongTypeStopsWithTheEarlierValuesApplied) {
  SaveAll(kKey, Sample());
  {
    HKEY key = nullptr;
    ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, kKey.c_str(), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    RegKey owned(key);
    const unsigned long long wide = 5;
    ::RegSetValueExA(key, kFadeStep, 0, REG_QWORD, reinterpret_cast<const BYTE*>(&wide), sizeof wide);
    ::RegDeleteValueA(key, kFontName);
  }
  Recorder r;
  EXPECT_EQ(LoadForSaver(kKey, r), ReadResult::Stopped);
  EXPECT_EQ(r.number["FadeDelay"], 10) << "values before the bad one are read";
  // Neither the bad value nor any after it in the chain is handed over.
  EXPECT_EQ(r.number.count("FadeStep"), 0u);
  EXPECT_EQ(r.number.count("LineDelay"), 0u);
  // FontBold follows FontName in reading order, so its presence shows the missing text did not
  // stop the read.
  EXPECT_EQ(r.number.count("FontBold"), 1u) << "a missing FontName does not stop the read";
  EXPECT_EQ(r.text.count("FontName"), 0u);
}

TEST_F(SettingsStoreTest, StoreLineIndexTouchesNothingElse) {
  SaveAll(kKey, Sample());
  StoreLineIndex(kKey, 4, "C:\\lines.txt");
  Recorder r;
  EXPECT_EQ(LoadForSaver(kKey, r), ReadResult::Complete);
  EXPECT_EQ(r.number["LineIndex"], 4);
  EXPECT_EQ(r.number["FadeStep"], 50);
  StoreLineIndex(kKey, -1, "C:\\lines.txt");
  EXPECT_EQ(LoadForSaver(kKey, r), ReadResult::Complete);
  EXPECT_EQ(r.number["LineIndex"], -1);
  // No call so far passed a pass and SaveAll's fresh key held none, so nothing is handed over.
  EXPECT_EQ(r.number.count("ShufflePass"), 0u) << "no pass without a shuffled order";

  // Shuffled, the pass is stored beside the position, as a DWORD.
  StoreLineIndex(kKey, 2, "C:\\lines.txt", 0xFEDCBA98u);
  Recorder shuffled;
  EXPECT_EQ(LoadForSaver(kKey, shuffled), ReadResult::Complete);
  EXPECT_EQ(shuffled.number["LineIndex"], 2);
  EXPECT_EQ(static_cast<std::uint32_t>(shuffled.number["ShufflePass"]), 0xFEDCBA98u);
  EXPECT_EQ(TypeOf(kShufflePass), static_cast<DWORD>(REG_DWORD));
  SaveAll(kKey, Sample());
  Recorder saved;
  EXPECT_EQ(LoadForSaver(kKey, saved), ReadResult::Complete);
  EXPECT_EQ(saved.number.count("ShufflePass"), 0u) << "the dialog's save starts a new pass";
}

TEST_F(SettingsStoreTest, StoreLineIndexNotesTheFileThePlaceBelongsTo) {
  SaveAll(kKey, Sample());
  StoreLineIndex(kKey, 4, "C:\\lines.txt");
  EXPECT_EQ(TypeOf(kLineIndexFile), static_cast<DWORD>(REG_SZ));
  Recorder same;
  EXPECT_EQ(LoadForSaver(kKey, same), ReadResult::Complete);
  EXPECT_EQ(same.number["LineIndex"], 4);

  // A place noted for a file other than the key's Filename is dropped on reading, though 4 is
  // still stored.
  StoreLineIndex(kKey, 4, "\\\\server\\share\\other.txt");
  Recorder other;
  EXPECT_EQ(LoadForSaver(kKey, other), ReadResult::Complete);
  EXPECT_EQ(other.number["LineIndex"], -1) << "a place in another file starts the user's file from its first line";
}

// Deleted from both HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER around every PolicyStoreTest.
const std::string kPolicy = "Software\\Policies\\Brindlewood\\GlimmerlineTests";

// Writes one value into a policy key as Group Policy does.
void PutPolicy(HKEY root, const std::string& path, const char* name, DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  // Creates the whole path if missing, asking only for the right to set values.
  ASSERT_EQ(::RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(::RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  ::RegCloseKey(key);
}
void PutPolicyNumber(HKEY root, const std::string& path, const char* name, DWORD value) {
  PutPolicy(root, path, name, REG_DWORD, &value, sizeof value);
}
void PutPolicyText(HKEY root, const std::string& path, const char* name, const std::string& text,
                   DWORD type = REG_SZ) {
  // The size counts the terminating NUL, as string data in the registry does.
  PutPolicy(root, path, name, type, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

bool KeyExists(HKEY root, const std::string& path) {
  HKEY key = nullptr;
  // Opens read-only, so checking never creates the key.
  if (::RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  ::RegCloseKey(key);
  return true;
}

class PolicyStoreTest : public SettingsStoreTest {
protected:
  // The settings key is cleared first and the policy keys after; TearDown undoes them in reverse.
  void SetUp() override {
    SettingsStoreTest::SetUp();
    Clear();
  }
  void TearDown() override {
    Clear();
    SettingsStoreTest::TearDown();
  }
  static void Clear() {
    TRegistry(HKEY_LOCAL_MACHINE).DeleteKey(kPolicy);
    TRegistry(HKEY_CURRENT_USER).DeleteKey(kPolicy);
  }
};

TEST_F(PolicyStoreTest, ReadsEachKeyInTheTypesGroupPolicyWrites) {
  const std::string recommended = kPolicy + "\\Recommended";
  ::SetEnvironmentVariableA("GLIMMERLINE_TEST_USER", "ann");
  PutPolicyText(HKEY_LOCAL_MACHINE, kPolicy, kFilename, "\\\\srv\\%GLIMMERLINE_TEST_USER%.txt", REG_EXPAND_SZ);
  // Both hives set Filename; the machine's wins.
  PutPolicyText(HKEY_CURRENT_USER, kPolicy, kFilename, "C:\\user.txt");  // the machine's counts
  // Colour as hex text in red-green-blue order; it reads as 0x302010, the first pair landing in
  // the low byte.
  PutPolicyText(HKEY_CURRENT_USER, kPolicy, kColor, "#102030");
  PutPolicyNumber(HKEY_LOCAL_MACHINE, kPolicy, kFontColor, 0x00FF00);
  // With the machine's value out of range, the user hive's 25 counts instead.
  PutPolicyNumber(HKEY_LOCAL_MACHINE, kPolicy, kFadeStep, 500);  // out of range: the user's key decides
  PutPolicyNumber(HKEY_CURRENT_USER, kPolicy, kFadeStep, 25);
  PutPolicyText(HKEY_LOCAL_MACHINE, kPolicy, kFontSize, "30");  // a number as text: ignored
  const std::uint64_t wide = 7;
  PutPolicy(HKEY_LOCAL_MACHINE, kPolicy, kOrder, REG_QWORD, &wide, sizeof wide);  // ignored too
  PutPolicyText(HKEY_LOCAL_MACHINE, kPolicy, kFontName, "Arial", REG_EXPAND_SZ);  // only a file name expands
  // Recommendations: LineDelay from the user hive only; Monitors in both, where the machine's 2
  // wins (324).
  PutPolicyNumber(HKEY_CURRENT_USER, recommended, kLineDelay, 9);
  PutPolicyNumber(HKEY_LOCAL_MACHINE, recommended, kMonitors, 2);
  PutPolicyNumber(HKEY_CURRENT_USER, recommended, kMonitors, 1);
  // LineIndex has no policy rule, so this is ignored and the stored 4 is read at 342.
  PutPolicyNumber(HKEY_LOCAL_MACHINE, kPolicy, kLineIndex, 40);  // no policy sets the place

  const Policies p = ReadPolicies(kPolicy);
  ASSERT_NE(p.Mandatory(kFilename), nullptr);
  EXPECT_EQ(*p.Mandatory(kFilename), PolicyValue{"\\\\srv\\ann.txt"});
  EXPECT_EQ(*p.Mandatory(kColor), PolicyValue{0x302010});
  EXPECT_EQ(*p.Mandatory(kFontColor), PolicyValue{0x00FF00});
  EXPECT_EQ(*p.Mandatory(kFadeStep), PolicyValue{25});
  EXPECT_FALSE(p.Managed(kFontSize));
  EXPECT_FALSE(p.Managed(kOrder));
  EXPECT_FALSE(p.Managed(kFontName));
  EXPECT_EQ(*p.Recommended(kLineDelay), PolicyValue{9});
  EXPECT_EQ(*p.Recommended(kMonitors), PolicyValue{2});

  // The saver's read: the values in force, the place the user's own.
  SaveAll(kKey, Sample());
  // The place is noted under the policy's file, so it matches the Filename in force and is kept.
  StoreLineIndex(kKey, 4, "\\\\srv\\ann.txt");
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    // The user's own LineDelay, 4 in place of Sample's 3, to tell it from the recommended 9.
    reg.WriteInteger(kLineDelay, 4);
  }
  Recorder r;
  EXPECT_EQ(LoadForSaver(kKey, r, p), ReadResult::Complete);
  EXPECT_EQ(r.text["Filename"], "\\\\srv\\ann.txt");
  EXPECT_EQ(r.number["Color"], 0x302010);
  EXPECT_EQ(r.number["FadeStep"], 25);
  // The FontSize policy stored as text is ignored, so Sample's 24 stands.
  EXPECT_EQ(r.number["FontSize"], 24);
  EXPECT_EQ(r.number["LineDelay"], 4) << "a recommendation yields to the user's own";
  // Sample's own SameLine (1) outweighs the recommended 2.
  EXPECT_EQ(r.number["Monitors"], 1);
  EXPECT_EQ(r.number["LineIndex"], 4);
}

TEST_F(PolicyStoreTest, TheSaverNeverWritesAPolicyKeyAndKeepsTheUsersOwnManagedValues) {
  SaveAll(kKey, Sample());
  EXPECT_FALSE(ReadPolicies(kPolicy).AnyManaged());
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kPolicy));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kPolicy)) << "reading a policy key never creates it";

  PutPolicyNumber(HKEY_LOCAL_MACHINE, kPolicy, kFadeStep, 90);
  PutPolicyText(HKEY_CURRENT_USER, kPolicy, kFontName, "Policy Face");
  const Policies p = ReadPolicies(kPolicy);
  // The dialog hands back the policy values in force along with the user's change to LineDelay.
  SettingsToSave changed = Sample();
  changed.FadeStep = 90;
  changed.FontName = "Policy Face";
  changed.LineDelay = 8;
  // SaveAll must skip FadeStep and FontName, put back the user's earlier 50 and Arial, and write
  // the unmanaged 8.
  SaveAll(kKey, changed, p);
  StoreLineIndex(kKey, 1, "C:\\lines.txt");

  Recorder own;
  EXPECT_EQ(LoadForSaver(kKey, own), ReadResult::Complete) << "read without the policies";
  EXPECT_EQ(own.number["FadeStep"], 50) << "the user's own value, kept";
  EXPECT_EQ(own.text["FontName"], "Arial");
  EXPECT_EQ(own.number["LineDelay"], 8);
  DWORD fadeStep = 0;
  DWORD size = sizeof fadeStep;
  // Read back as a DWORD from the machine hive, where the policy was written.
  EXPECT_EQ(::RegGetValueA(HKEY_LOCAL_MACHINE, kPolicy.c_str(), kFadeStep, RRF_RT_REG_DWORD, nullptr, &fadeStep, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(fadeStep, 90u) << "the policy key is as the administrator left it";
}

}  // namespace
}  // namespace settings
