// Placeholder until the window toolkit lands: no form can be open yet.
#include "tsxForms.h"

bool IsFormOpen(const std::string&) { return false; }

void DestroyToolForms(TOpenFormList& forms) { forms.clear(); }
