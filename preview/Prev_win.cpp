#include "preview/Prev.h"

#include <memory>

#include "fader/Box.h"
#include "platform/CommandLineArguments.h"
#include "platform/Dpi.h"
#include "platform/ScopeExit.h"
#include "settings/PolicyStore.h"
#include "settings/SettingsStore.h"

namespace {

// The preview's state, one set per process: built by FormCreate, given back
// by FormDestroy.
HWND PreviewHost = nullptr;
std::unique_ptr<preview::HostCanvas> PreviewCanvas;
// The host's client area in its own pixels, read once: the pictures fill it.
TRect PreviewRect;
std::unique_ptr<TBitmap> FirstWordBitmap;
std::unique_ptr<TBitmap> BlendBitmap;
std::unique_ptr<TBitmap> SecondWordBitmap;
std::unique_ptr<TBitmap> BlendBackBitmap;

void LoadPicture(TBitmap& bitmap, preview::PreviewPicture picture) {
  bitmap.LoadFromResourceName(Application->Instance(), preview::ResourceNameOf(picture));
}

// Whoever sends to this process's windows (a program that broadcasts
// with SendMessage, say) waits until they answer: every poll, of the wait
// for the host and of the animation, handles what is queued.
void HandleMessages() { Application->ProcessMessages(); }

// The host may not be on screen yet. Keep this process answering its
// messages meanwhile, and stop waiting if the host goes away.
void WaitForHost() {
  while (::IsWindow(PreviewHost) && !::IsWindowVisible(PreviewHost)) {
    HandleMessages();
    ::Sleep(1);
  }
}

}  // namespace

TFormPrev::TFormPrev(TComponent* owner) : TForm(owner, "TFormPrev") {
  LoadDefinition([this] {
    Name = "FormPrev";
    SetCaption("FormPrev");
    OnCreate = [this](TObject* sender) { FormCreate(sender); };
    OnDestroy = [this](TObject* sender) { FormDestroy(sender); };
  });
}

void TFormPrev::FormCreate(TObject*) {
  // However the preview ends, even by an error, the program ends with it:
  // an invisible process must never linger on.
  ScopeExit terminate([] { Application->Terminate(); });

  using preview::PreviewPicture;
  PreviewCanvas = std::make_unique<preview::HostCanvas>();
  FirstWordBitmap = std::make_unique<TBitmap>();
  BlendBitmap = std::make_unique<TBitmap>();
  SecondWordBitmap = std::make_unique<TBitmap>();
  BlendBackBitmap = std::make_unique<TBitmap>();
  LoadPicture(*FirstWordBitmap, PreviewPicture::FirstWord);
  LoadPicture(*BlendBitmap, PreviewPicture::Blend);
  LoadPicture(*SecondWordBitmap, PreviewPicture::SecondWord);
  LoadPicture(*BlendBackBitmap, PreviewPicture::BlendBack);

  // A handle that does not read comes out null, and the preview ends here
  // without a word: nothing may pop up inside the system's settings, and a
  // null handle or one of no window would otherwise be waited for forever.
  PreviewHost = WindowFromHandle(preview::HostHandleFromArguments(ProgramArguments()));
  if (!PreviewHost || !::IsWindow(PreviewHost)) return;
  PreviewRect = PreviewCanvas->Bind(PreviewHost);
  if (!PreviewCanvas->HandleAllocated()) return;  // the host went away meanwhile

  WaitForHost();
  ShowPreview();
}

void TFormPrev::ShowPreview() {
  // The size is the one read at start: a later resize of the host changes
  // nothing.
  preview::PlayAnimation(
      PreviewHost, *PreviewCanvas, Bounds(0, 0, PreviewRect.Width(), PreviewRect.Height()),
      {FirstWordBitmap.get(), BlendBitmap.get(), SecondWordBitmap.get(), BlendBackBitmap.get()}, &HandleMessages,
      settings::LoadDrift(settings::KeyPath(), settings::ReadPolicies()));
}

void TFormPrev::FormDestroy(TObject*) {
  if (PreviewCanvas) PreviewCanvas->ReleaseHandle();
  FirstWordBitmap.reset();
  BlendBitmap.reset();
  SecondWordBitmap.reset();
  BlendBackBitmap.reset();
  PreviewCanvas.reset();
}

namespace preview {

TRect HostCanvas::Bind(HWND window) {
  ReleaseHandle();
  // Seen from this program, aware of each monitor's resolution, a window
  // that the system scales measures in physical pixels, while its device
  // context draws in its own: measure it as it measures itself.
  WindowPixelsScope windowsOwnPixels(window);
  dc_ = WindowDC(window);
  SetHandle(dc_.get());
  RECT client{};
  if (!dc_ || !::GetClientRect(window, &client)) return {};
  return {client.left, client.top, client.right, client.bottom};
}

void HostCanvas::ReleaseHandle() {
  SetHandle(nullptr);
  dc_.reset();
}

void PlayAnimation(HWND host, TCanvas& canvas, const TRect& target, const Pictures& pictures,
                   const std::function<void()>& handleMessages, bool drift) {
  PreviewAnimation animation(::GetTickCount());
  while (::IsWindowVisible(host)) {
    handleMessages();
    if (auto picture = animation.Due(::GetTickCount())) {
      TRect place = target;
      if (drift) {
        place = DriftedPlace(target, animation.Cycles());
        const fader::Box whole{{target.Left, target.Right}, {target.Top, target.Bottom}};
        const fader::Box inner{{place.Left, place.Right}, {place.Top, place.Bottom}};
        canvas.Brush().SetColor(clBlack);
        for (const fader::Box& part : fader::Outside(whole, {inner}))
          canvas.FillRect({part.columns.first, part.rows.first, part.columns.end, part.rows.end});
      }
      canvas.StretchDraw(place, *pictures[static_cast<std::size_t>(*picture)]);
      // Put the picture on screen now, not whenever the thread's next
      // drawing happens to flush the queue.
      ::GdiFlush();
      animation.Drawn(::GetTickCount());
    } else {
      ::Sleep(1);
    }
  }
}

}  // namespace preview
