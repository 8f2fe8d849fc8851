/*
 * Builds a form's window and controls from its layout and runs its lifecycle handlers through
 * RunReported.
 */
#include "form.h"

#include "reported.h"

namespace ui {

void TFormFree::operator()(TForm* form) const {
  form->Hide();
  RunReported(form->OnDestroy);
  delete form;
}

TForm::TForm(const TFormLayout& layout) : window_(NewWindow(layout)) {
  // The name is kept as a view, so the layout's text must outlive the form.
  for (const TControlLayout& control : layout.Controls)
    controls_.emplace_back(control.Name, NewControl(*window_, control));
}

TForm::~TForm() = default;

void TForm::RunCreate() {
  RunReported(OnCreate);
}

}  // namespace ui
