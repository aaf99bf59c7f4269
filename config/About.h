// The About box: the saver's name, version and maker, a link to the maker's
// web address, and one line on each timing setting.
#pragma once
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

class TAboutBox : public TForm {
public:
  explicit TAboutBox(TComponent* owner);

  TPanel* Panel1;
  TLabel* ProductName;
  TLabel* Version;
  TLabel* Copyright;
  TLabel* WebLink;
  TLabel* Label1;
  TButton* Button1;
  TPanel* Panel2;
  TLabel* Label2;
  TLabel* Label3;
  TLabel* Label4;

private:
  void WebLinkClick(TObject* sender);
};
