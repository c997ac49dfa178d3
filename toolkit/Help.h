// A form's help file (HelpFile), opened at its contents page by the
// system's help viewer when the file is there: beside the module that links
// the toolkit (the plug-in), or where the viewer itself finds a bare name
// (the current folder, the system's folders, the PATH). That viewer is not
// part of current Windows, and the file may never have been installed: then
// the page of the same name ending in ".html" beside the module opens in the
// user's browser instead. Without either, or when the page will not open,
// one message says so.
#ifndef KELVANE_TOOLKIT_HELP_H
#define KELVANE_TOOLKIT_HELP_H

#include <string>

void ShowHelpContents(const std::string& helpFile);

#endif
