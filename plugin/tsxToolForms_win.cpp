#include "plugin/tsxToolForms.h"

#include <windows.h>

void TtsxToolForm::CreateParams(TCreateParams& params) {
  TtsxCustomForm::CreateParams(params);
  // Replaced, not combined: a dialog border's own extended bits go too.
  params.exStyle = WS_EX_CONTROLPARENT | WS_EX_TOOLWINDOW;
  // Not a child of the main view but a top-level window that it owns: it
  // stays above the view without being clipped to it.
  params.style &= ~static_cast<uint32_t>(WS_CHILD);
}

void TtsxForm::Create(TWindowHandle parentWindow) {
  TtsxToolForm::Create(parentWindow);
  autoDrag_ = true;
}

bool TtsxForm::ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder) {
  if (p.name == "AutoDrag") {
    autoDrag_ = r.Bool(p);
    return true;
  }
  return TtsxToolForm::ReadProperty(p, r, binder);
}

intptr_t TtsxForm::WndProc(unsigned message, uintptr_t wParam, intptr_t lParam) {
  intptr_t result = TtsxToolForm::WndProc(message, wParam, lParam);
  if (message == WM_NCHITTEST && autoDrag_ && result == HTCLIENT) result = HTCAPTION;
  return result;
}
