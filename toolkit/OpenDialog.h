// The system's open-file dialog as a component of a form: no window of its
// own until Execute shows the dialog modally.
#ifndef KELVANE_TOOLKIT_OPEN_DIALOG_H
#define KELVANE_TOOLKIT_OPEN_DIALOG_H

#include <string>

#include "toolkit/Control.h"

class TOpenDialog : public TControl {
 public:
  std::string Title;
  // Pairs of description and pattern, separated by '|':
  // "Text file|*.txt|All files|*.*".
  std::string Filter;
  // With or without "*.": "*.txt" and "txt" both add .txt, to a chosen
  // name without an extension that is not there as it stands.
  std::string DefaultExt;
  std::string FileName;    // preset before Execute, the choice after it

  // Shows the dialog owned by the form's window; true and FileName set when
  // the user confirms, false (FileName unchanged) when they cancel.
  bool Execute();

  bool ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder) override;
  void CreateHandle() override {}
};

#endif
