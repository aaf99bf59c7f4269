/*
 * Builds the About box in code, laid out for 96 pixels per inch. One panel holds centred labels
 * for the name, version, maker and web link, and a second panel has one line on each timing
 * setting. The Ok button's modal result is Ok. Clicking the link hands the host name to the shell.
 */
#include "config/About.h"

#include <shellapi.h>

#include "config/PlaceControl.h"

namespace {

// The maker's web address: the link shows it whole, the shell gets the
// host name alone.
constexpr char kWebCaption[] = "http://www.brindlewood.example/";
constexpr wchar_t kWebHost[] = L"www.brindlewood.example";

// Sets typeface, height, style and colour together. A negative height is the character height in
// pixels, as in a LOGFONT. Only the bold flag is given, so every other style is off.
void SetFont(TFont& font, int height, bool bold, TColor color) {
  font.SetName("MS Sans Serif");
  font.SetHeight(height);
  font.SetStyle({.Bold = bold});
  font.SetColor(color);
}

// Places a label on Panel1 with AutoSize off, so it keeps the given width and centres its text
// across all of it.
TLabel* CentredLabel(TAboutBox* box, const char* name, int left, int top, int width, int height,
                     const char* caption, bool wordWrap) {
  auto* label = cfg::Place<TLabel>(box, box->Panel1, name, left, top, width, height, caption);
  label->Alignment = TAlignment::taCenter;
  label->WordWrap = wordWrap;
  label->AutoSize = false;
  return label;
}

}  // namespace

TAboutBox::TAboutBox(TComponent* owner) : TForm(owner, "TAboutBox") {
  LoadDefinition([this] {
    Name = "AboutBox";
    ControlStyle |= csAcceptsControls;
    PixelsPerInch = 96;
    SetCaption("About Glimmerline Screen Saver");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetLeft(419);
    SetTop(112);
    SetClientSize(298, 288);
    SetColor(clBtnFace);
    // The button face's own text colour, not black: a high-contrast theme
    // may paint the face black.
    SetFont(Font(), -11, false, clBtnText);

    Panel1 = cfg::Place<TPanel>(this, this, "Panel1", 8, 8, 281, 161);
    Panel1->BevelOuter = TPanelBevel::bvLowered;
    // The labels placed on the panel take this larger bold font. WebLink then sets its own.
    SetFont(Panel1->Font(), -13, true, clBtnText);
    ProductName = CentredLabel(this, "ProductName", 8, 16, 265, 16, "Glimmerline Screen Saver", false);
    // Two rows high and wrapping, so a long version string breaks onto a second line instead of
    // being cut off.
    Version = CentredLabel(this, "Version", 8, 40, 265, 32, "Version " GLIMMERLINE_VERSION, true);
    Copyright = CentredLabel(this, "Copyright", 2, 72, 277, 16, "Copyright (C) 2026", false);
    WebLink = CentredLabel(this, "WebLink", 2, 116, 277, 16, kWebCaption, true);
    WebLink->Cursor = TCursor::crHandPoint;
    WebLink->SetColor(clBtnFace);
    // Blue like a link rather than the button text colour, so the high-contrast colour test leaves
    // it out.
    SetFont(WebLink->Font(), -13, true, clBlue);
    WebLink->OnClick = [this](TObject* sender) { WebLinkClick(sender); };
    Label1 = CentredLabel(this, "Label1", 2, 88, 277, 16, "Brindlewood Software", false);

    Button1 = cfg::Place<TButton>(this, this, "Button1", 112, 254, 75, 25, "Ok");
    Button1->Default = true;
    Button1->ModalResult = mrOk;

    Panel2 = cfg::Place<TPanel>(this, this, "Panel2", 8, 176, 281, 64);
    Panel2->BevelOuter = TPanelBevel::bvLowered;
    SetFont(Panel2->Font(), -11, false, clBtnText);
    Panel2->Font().SetCharset(ANSI_CHARSET);
    Label2 = cfg::Place<TLabel>(this, Panel2, "Label2", 24, 8, 234, 13,
                                "Fade Delay:  Time between transition frames (ms).");
    Label3 = cfg::Place<TLabel>(this, Panel2, "Label3", 24, 24, 220, 13,
                                "Fade Step:  Percent of the transition per frame.");
    Label4 = cfg::Place<TLabel>(this, Panel2, "Label4", 24, 40, 241, 13,
                                "Line Delay:  Time between line changes (seconds).");
  });
}

void TAboutBox::WebLinkClick(TObject*) {
  ::ShellExecuteW(Handle(), nullptr, kWebHost, nullptr, nullptr, SW_SHOWNORMAL);
}
