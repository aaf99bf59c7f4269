// The preview mode's form: it plays a small animation of three pictures in
// the host window that the command line names, for as long as that window
// is visible, and then ends the program. The form itself is never shown.
#pragma once
#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>

#include "platform/Forms.h"
#include "platform/Graphics.h"
#include "preview/PreviewAnimation.h"

class TFormPrev : public TForm {
public:
  explicit TFormPrev(TComponent* owner);

  // The animation loop: returns once the host is no longer visible.
  void ShowPreview();

private:
  void FormCreate(TObject* sender);
  void FormDestroy(TObject* sender);
};

namespace preview {

// A canvas on the client area of a window, holding the window's device
// context until it gives it back.
class HostCanvas : public TCanvas {
public:
  HostCanvas() = default;
  ~HostCanvas() override { ReleaseHandle(); }

  // Draws on the client area of `window` from now on, and returns that
  // area in the window's own pixels, those its device context draws in:
  // the window is another program's, whose DPI awareness may differ from
  // this one's, and the system may scale it. Nothing is bound, and the area
  // is empty, when the window has no device context to give.
  TRect Bind(HWND window);
  void ReleaseHandle();

private:
  WindowDC dc_;
};

// The four pictures, indexed by PreviewPicture.
using Pictures = std::array<const TGraphic*, PictureCount>;

// Draws the step pictures into `target` of `canvas` for as long as `host`
// is visible, pacing the steps by the tick counter with 1 ms sleeps, and
// calls `handleMessages` on every poll, so that the calling thread keeps
// answering its windows' messages while the pictures play. Drifting, the
// pictures go to their DriftedPlace, the rest of the target in black.
void PlayAnimation(HWND host, TCanvas& canvas, const TRect& target, const Pictures& pictures,
                   const std::function<void()>& handleMessages, bool drift = false);

}  // namespace preview
