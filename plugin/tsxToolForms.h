// Tool windows: forms that float over the host's main view as small tool
// windows owned by it, and ShowToolForm, which makes such a form once and
// shows it on every call.
#ifndef KELVANE_TSX_TOOL_FORMS_H
#define KELVANE_TSX_TOOL_FORMS_H

#include "plugin/tSXPluginHelper.h"
#include "plugin/tsxForms.h"
#include "plugin/tsxTypes.h"
#include "toolkit/Form.h"

class TtsxCustomForm : public TForm {};

// Created as a top-level window owned by the parent window it is given,
// with the small caption of a tool window.
class TtsxToolForm : public TtsxCustomForm {
 protected:
  void CreateParams(TCreateParams& params) override;
};

// A tool window that the user drags by its body: a press on the form's own
// surface (not on a child control) moves it like its title bar.
class TtsxForm : public TtsxToolForm {
 public:
  // Loads the layout and runs the creation handler, then sets AutoDrag,
  // whatever the layout said.
  void Create(TWindowHandle parentWindow) override;

  bool AutoDrag() const { return autoDrag_; }
  void SetAutoDrag(bool autoDrag) { autoDrag_ = autoDrag; }

  intptr_t WndProc(unsigned message, uintptr_t wParam, intptr_t lParam) override;

 protected:
  bool ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder) override;

 private:
  bool autoDrag_ = false;
};

// Makes the form (a new F in `form`, created with the window that
// `mainView()` returns as its parent) if `form` is empty, appends
// (its name, it) to `openForms`, and shows it. The variable refers to the
// form while its creation handler runs; if the creation fails, the variable
// is emptied, nothing is appended and the error goes on to the caller.
template <class F, class MainView>
void ShowToolForm(F*& form, TOpenFormList& openForms, MainView&& mainView) {
  if (form == nullptr) {
    form = new F();
    try {
      form->Create(mainView());
    } catch (...) {
      F* failed = form;
      form = nullptr;
      delete failed;
      throw;
    }
  }
  openForms.emplace_back(form->Name(), form);
  form->Show();
}

// The same for the plug-in: the host's main view and the host-binding
// object's list of tool windows.
template <class F>
void ShowToolForm(F*& form) {
  ShowToolForm(form, *PluginHost->OpenForms, [] { return tsxGetMainViewHwnd(); });
}

#endif
