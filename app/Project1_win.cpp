// The module's entry: prepares the application, picks the run mode from the
// command line, keeps one process per mode and runs that mode's form.
#include <windows.h>

#include "app/RunMode.h"
#include "config/Cfg.h"
#include "platform/CommandLineArguments.h"
#include "platform/Forms.h"
#include "preview/Prev.h"
#include "saver/Scrn.h"

namespace {

// Runs one mode unless another process already does: the named mutex is
// held until the message loop returns, or something throws.
template <class TModeForm>
void RunModeForm(TApplication& application, const char* mutexName, bool showMainForm) {
  const HeldMutex mode(mutexName);
  if (!mode.Held()) return;
  application.CreateForm<TModeForm>();
  application.ShowMainForm = showMainForm;
  application.Run();
}

void Run() {
  TApplication application;

  // A tool window stays off the taskbar and out of the task switcher.
  HWND window = application.Handle();
  ::SetWindowLongA(window, GWL_EXSTYLE, ::GetWindowLongA(window, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);

  application.Initialize();
  application.SetTitle("Glimmerline Screen Saver");

  switch (app::ChooseRunMode(ProgramArguments())) {
    case app::RunMode::Configuration:
      RunModeForm<TFormCfg>(application, "Glimmerline Configuration", true);
      break;
    case app::RunMode::Preview:
      RunModeForm<TFormPrev>(application, "Glimmerline Preview", false);
      break;
    case app::RunMode::Saver:
      RunModeForm<TFormScrn>(application, "Glimmerline Screen Saver", true);
      break;
    case app::RunMode::None:
      break;
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // A screen saver ends with exit code 0 whatever happened; the modes report
  // what the user must know themselves.
  try {
    Run();
  } catch (...) {
  }
  return 0;
}
