// Tool windows: forms that float over the host's main view, and the list of
// the ones shown so far that the host-binding object cleans up at unload.
#ifndef KELVANE_TSX_FORMS_H
#define KELVANE_TSX_FORMS_H

#include <string>
#include <utility>
#include <vector>

class TForm;  // the window toolkit's form

// (form name, form) in the order of showing; duplicates allowed.
using TOpenFormList = std::vector<std::pair<std::string, TForm*>>;

// True if a form with exactly this component name is among the application's
// open forms.
bool IsFormOpen(const std::string& name);

// Destroys the form of each entry whose name still names an open form, then
// empties the list.
void DestroyToolForms(TOpenFormList& forms);

// Frees every form of the plug-in still open, whatever list it is in, and
// removes the plug-in's window classes, timers and hooks: nothing that could
// still call the plug-in's code stays in the process.
void CloseAllForms();

#endif
