// Reports of the display's power: Windows 8 and later report the console
// display (off, on, dimmed), Windows 7 only the monitor's power (off, on).
// A form hands either to its handler; the saver registers for the one its
// system reports.
#include "platform/Forms.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>

namespace {

struct FreeComponent {
  void operator()(TComponent* c) const { TComponent::Free(c); }
};

struct ReportCase {
  const char* name;
  GUID setting;
  DWORD value;
  DWORD length;  // of the data
  std::optional<TDisplayState> reported;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class DisplayReportTest : public testing::TestWithParam<ReportCase> {};

// A report as the system sends it, the setting's value right after the header.
TEST_P(DisplayReportTest, TheFormHandsTheDisplaysStateToItsHandler) {
  const ReportCase& c = GetParam();
  std::unique_ptr<TForm, FreeComponent> form{new TForm(nullptr, "TPowerTestForm")};
  std::optional<TDisplayState> reported;
  int reports = 0;
  form->OnDisplayStateChange = [&](TObject*, TDisplayState state) {
    reported = state;
    ++reports;
  };
  alignas(POWERBROADCAST_SETTING) unsigned char report[sizeof(POWERBROADCAST_SETTING) + sizeof(DWORD)] = {};
  auto* header = reinterpret_cast<POWERBROADCAST_SETTING*>(report);
  header->PowerSetting = c.setting;
  header->DataLength = c.length;
  std::memcpy(report + offsetof(POWERBROADCAST_SETTING, Data), &c.value, sizeof c.value);

  EXPECT_EQ(::SendMessageA(form->Handle(), WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, reinterpret_cast<LPARAM>(report)),
            TRUE);
  EXPECT_EQ(reported, c.reported);
  EXPECT_EQ(reports, c.reported ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, DisplayReportTest,
    testing::Values(ReportCase{"console off", GUID_CONSOLE_DISPLAY_STATE, 0, 4, TDisplayState::dsOff},
                    ReportCase{"console on", GUID_CONSOLE_DISPLAY_STATE, 1, 4, TDisplayState::dsOn},
                    ReportCase{"console dimmed", GUID_CONSOLE_DISPLAY_STATE, 2, 4, TDisplayState::dsDimmed},
                    ReportCase{"console, a later value", GUID_CONSOLE_DISPLAY_STATE, 7, 4, TDisplayState::dsOn},
                    ReportCase{"monitor off", GUID_MONITOR_POWER_ON, 0, 4, TDisplayState::dsOff},
                    ReportCase{"monitor on", GUID_MONITOR_POWER_ON, 1, 4, TDisplayState::dsOn},
                    // The monitor's power knows no dimming: a later value is on.
                    ReportCase{"monitor, a later value", GUID_MONITOR_POWER_ON, 2, 4, TDisplayState::dsOn},
                    ReportCase{"another setting", GUID_ACDC_POWER_SOURCE, 0, 4, std::nullopt},
                    ReportCase{"too short", GUID_MONITOR_POWER_ON, 0, 2, std::nullopt}));

TEST(DisplayStateSettingTest, WindowsSevenGetsTheMonitorsPowerAndLaterOnesTheConsoleDisplay) {
  struct Case {
    DWORD major, minor;
    const GUID& setting;
  };
  const Case cases[] = {{6, 1, GUID_MONITOR_POWER_ON},
                        {6, 2, GUID_CONSOLE_DISPLAY_STATE},
                        {6, 3, GUID_CONSOLE_DISPLAY_STATE},
                        {10, 0, GUID_CONSOLE_DISPLAY_STATE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.major << "." << c.minor);
    EXPECT_TRUE(DisplayStateSetting(c.major, c.minor) == c.setting);
  }
}

}  // namespace
