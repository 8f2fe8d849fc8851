#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controls.h"
#include "layout.h"
#include "toolkit.h"

namespace ui {

class TForm;

// Frees a form the way its owner must: hide it, run OnDestroy while the form and every control
// still exist, then destroy it. Doing that before any destructor runs keeps OnDestroy from
// meeting a half-destroyed form.
struct TFormFree {
  void operator()(TForm* form) const;
};

// The owning handle of a form.
template <class Form>
using TFormPtr = std::unique_ptr<Form, TFormFree>;

// A top-level window built from its layout, with the controls the layout lists.
//
// Its life, and what moves it on:
//   constructed  CreateForm: the window and every control exist, hidden; then OnCreate runs.
//   shown        Show, and the user works with it; Hide hides it again.
//   destroyed    TFormFree: hidden; OnDestroy runs; then the system window goes, then the
//                controls, then the form.
// What escapes OnCreate or OnDestroy goes to the error report, and the form's life goes on.
// UI thread only.
class TForm {
 public:
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  // Makes a Form, whose constructor applies the layout and binds the events, then runs OnCreate.
  template <class Form, class... Args>
  static TFormPtr<Form> CreateForm(Args&&... args) {
    TFormPtr<Form> form(new Form(std::forward<Args>(args)...));
    form->RunCreate();
    return form;
  }

  rt::String Caption() const { return window_->Caption(); }
  int ClientWidth() const { return window_->ClientWidth(); }
  int ClientHeight() const { return window_->ClientHeight(); }
  void Show() { window_->Show(); }
  void Hide() { window_->Hide(); }
  bool Visible() const { return window_->Visible(); }

  // The toolkit's window, for the toolkit's own code and tests.
  TWindow& Window() const { return *window_; }

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;

 protected:
  // Applies `layout`: the window, then each control in the layout's order.
  explicit TForm(const TFormLayout& layout);
  virtual ~TForm();

  // The control that the layout names `name`; a layout without it is a fault of the program.
  template <class Control>
  Control& FindControl(std::string_view name) const {
    for (const auto& [control_name, control] : controls_) {
      if (control_name == name) {
        if (auto* found = dynamic_cast<Control*>(control.get()))
          return *found;
      }
    }
    throw std::logic_error("the layout has no control " + std::string(name) + " of that kind");
  }

 private:
  friend struct TFormFree;

  void RunCreate();

  // Declared before the window, so destroyed after it: the system window goes first.
  std::vector<std::pair<std::string_view, std::unique_ptr<TControl>>> controls_;
  std::unique_ptr<TWindow> window_;
};

}  // namespace ui
