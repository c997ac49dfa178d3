// The about box: the plug-in's picture, its name and version, and "&Ok". A
// plain form (no tool window), owned by nothing; a click on the box, the
// picture, the text or the button closes it.
#ifndef KELVANE_FRM_ABOUTBOX_H
#define KELVANE_FRM_ABOUTBOX_H

#include <string>

#include "toolkit/Toolkit.h"

class Taboutform : public TForm {
 public:
  TImage* Picture = nullptr;
  TLabel* ProductName = nullptr;
  TButton* OkButton = nullptr;

  void CloseClick(TObject* sender);

 protected:
  std::string LayoutResource() const override { return "ABOUTBOX"; }
  void DeclareMembers(TFormBinder& b) override;
};

// Makes a fresh about box, shows it modally and frees it when it closes.
void ShowAboutBox();

#endif
