// The list of tool windows shown so far, against the toolkit's list of
// open forms.
#include "plugin/tsxForms.h"

#include "toolkit/Form.h"

bool IsFormOpen(const std::string& name) {
  TScreen& screen = Screen();
  for (int i = 0; i < screen.FormCount(); ++i) {
    if (screen.Forms(i)->Name() == name) return true;
  }
  return false;
}

void DestroyToolForms(TOpenFormList& forms) {
  for (const auto& entry : forms) {
    // The entry's form must itself still be open: when it was freed some
    // other way while a namesake is open, the name alone would send a dead
    // form to Free.
    if (IsFormOpen(entry.first) && Screen().Contains(entry.second)) entry.second->Free();
  }
  forms.clear();
}

void CloseAllForms() { CloseToolkit(); }
