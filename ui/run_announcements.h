#pragma once

// When screen readers hear the window's labels (its progress line) without asking: as the window's
// work starts and as it ends, once each, and not at every change of a label in between. Every
// toolkit sees the work from the window's buttons, as the program shows it to a sighted user: a
// button disabled starts the work, whose labels are then set anew, so the first label set after
// that is announced; a button enabled again ends it, with the labels already final.
//
// Each toolkit tells this what its controls do, and announces the labels as they stand when it
// answers true. UI thread only.
namespace ui {

class TRunAnnouncements {
 public:
  // A button's enabled state changed.
  bool ButtonEnabled(bool enabled) {
    announce_next_label_ = !enabled;
    return enabled;
  }
  // A label's text changed.
  bool LabelChanged() {
    const bool announce = announce_next_label_;
    announce_next_label_ = false;
    return announce;
  }

 private:
  bool announce_next_label_ = false;
};

}  // namespace ui
