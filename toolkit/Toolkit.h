// Everything a form class needs.
#ifndef KELVANE_TOOLKIT_TOOLKIT_H
#define KELVANE_TOOLKIT_TOOLKIT_H

#include "toolkit/Button.h"
#include "toolkit/CheckBox.h"
#include "toolkit/ComboBox.h"
#include "toolkit/Control.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"
#include "toolkit/Help.h"
#include "toolkit/Image.h"
#include "toolkit/Label.h"
#include "toolkit/OpenDialog.h"
#include "toolkit/Panel.h"
#include "toolkit/RadioButton.h"
#include "toolkit/SpeedButton.h"
#include "toolkit/WaitCursor.h"

#endif
