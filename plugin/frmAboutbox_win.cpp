/*
 * Ties the box's layout names to its members and ends the modal loop with mrOk on a click.
 */
#include "plugin/frmAboutbox.h"

#include "core/Dialogs.h"

void Taboutform::DeclareMembers(TFormBinder& b) {
  b.Handler("CloseClick", this, &Taboutform::CloseClick);
  b.Field("Picture", Picture);
  b.Field("ProductName", ProductName);
  b.Field("OkButton", OkButton);
}

void Taboutform::CloseClick(TObject*) { SetModalResult(mrOk); }

void ShowAboutBox() { ShowModalForm(new Taboutform); }
