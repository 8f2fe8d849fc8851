// The window and its controls on the web: each keeps its state (texts, cells, enabled, shown) here,
// on the UI thread, and sends the page each change without waiting for it (page.h). Reading a
// control therefore costs no trip to the browser's main thread, and what the user does in the page
// comes back as events (event_loop.h).
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

#include "control_watch.h"
#include "event_loop.h"
#include "page.h"
#include "ui/reported.h"
#include "ui/toolkit.h"

namespace ui {
namespace {

web::TControlWatch& Watch() {
  static web::TControlWatch watch;
  return watch;
}

void Tell(const std::function<void()>& watcher) {
  if (watcher)
    watcher();
}

std::string Utf8(std::u16string_view text) {
  return rt::ToUtf8(rt::String(text));
}

// An element of the page that events may aim at: it has a number as long as it lives.
class TElement {
 public:
  explicit TElement(web::TEventHandler handler = {}) : id_(web::AddTarget(std::move(handler))) {}
  ~TElement() {
    web::RemoveTarget(id_);
    web::page::Remove(id_);
  }
  TElement(const TElement&) = delete;
  TElement& operator=(const TElement&) = delete;

  int Id() const { return id_; }

 private:
  int id_;
};

class TWebWindow : public TWindow {
 public:
  explicit TWebWindow(const TFormLayout& layout)
      : element_([this](web::TEventKind kind) { OnEvent(kind); }),
        caption_(layout.Caption),
        client_width_(layout.ClientWidth),
        client_height_(layout.ClientHeight) {
    // A negative height is the em size in pixels, as CSS's font-size is.
    const web::page::TFont font{Utf8(layout.Font.Name), std::abs(layout.Font.Height)};
    web::page::AddWindow(Id(), caption_, client_width_, client_height_, font);
  }

  rt::String Caption() const override { return caption_; }
  int ClientWidth() const override { return client_width_; }
  int ClientHeight() const override { return client_height_; }
  void Show() override { SetVisible(true); }
  void Hide() override { SetVisible(false); }
  bool Visible() const override { return visible_; }

  int Id() const { return element_.Id(); }

 private:
  void SetVisible(bool visible) {
    visible_ = visible;
    web::page::SetVisible(Id(), visible);
  }

  // The close box closes the program's one window: it hides, and the message loop ends, after
  // which the program frees its window, as on the other toolkits.
  void OnEvent(web::TEventKind kind) {
    if (kind != web::TEventKind::kClose)
      return;
    Tell(Watch().WindowClosing);
    Hide();
    web::PostQuit();
  }

  TElement element_;
  rt::String caption_;
  int client_width_;
  int client_height_;
  bool visible_ = false;
};

// What every control keeps: its place, whether it is enabled, and its element in the page.
template <class Base>
class TWebControl : public Base {
 public:
  TWebControl(const TControlLayout& layout, web::TEventHandler handler = {})
      : bounds_(layout.Bounds), element_(std::move(handler)) {}

  TBounds Bounds() const override { return bounds_; }
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override {
    enabled_ = enabled;
    web::page::SetEnabled(Id(), enabled);
  }
  bool Focused() const override { return web::page::HasFocus(Id()); }

  int Id() const { return element_.Id(); }

 protected:
  TBounds bounds_;

 private:
  bool enabled_ = true;
  TElement element_;
};

class TWebLabel : public TWebControl<TLabel> {
 public:
  TWebLabel(int window, const TControlLayout& layout)
      : TWebControl(layout), caption_(layout.Caption) {
    web::page::AddLabel(window, Id(), bounds_, caption_);
  }

  rt::String Caption() const override { return caption_; }
  // The page sizes the label to its text, so that none of it is cut off.
  void SetCaption(const rt::String& caption) override {
    caption_ = caption;
    web::page::SetText(Id(), caption_);
  }

 private:
  rt::String caption_;
};

class TWebMemo : public TWebControl<TMemo> {
 public:
  TWebMemo(int window, const TControlLayout& layout)
      : TWebControl(layout), lines_(layout.Lines.begin(), layout.Lines.end()) {
    web::page::AddMemo(window, Id(), bounds_, lines_, layout.ScrollBars == TScrollBars::Both,
                       std::string(layout.Name), Utf8(layout.AccessibleName));
  }

  // The lines the program has given it. What the user types stays in the page.
  std::vector<rt::String> Lines() const override { return lines_; }
  void Add(const rt::String& line) override {
    lines_.push_back(line);
    web::page::AppendLine(Id(), line);
  }

 private:
  std::vector<rt::String> lines_;
};

class TWebStringGrid : public TWebControl<TStringGrid> {
 public:
  TWebStringGrid(int window, const TControlLayout& layout) : TWebControl(layout) {
    web::page::AddGrid(window, Id(), bounds_, std::string(layout.Name),
                       Utf8(layout.AccessibleName));
  }

  int RowCount() const override { return static_cast<int>(cells_.size()); }
  int ColCount() const override { return col_count_; }
  void SetRowCount(int count) override {
    cells_.resize(static_cast<std::size_t>(std::max(count, 0)), Row());
    SendSize();
  }
  void SetColCount(int count) override {
    col_count_ = std::max(count, 0);
    for (auto& row : cells_)
      row.resize(static_cast<std::size_t>(col_count_));
    SendSize();
  }
  rt::String CellText(int col, int row) const override {
    return Inside(col, row) ? cells_[row][col] : rt::String();
  }
  void SetCellText(int col, int row, const rt::String& text) override {
    if (!Inside(col, row))
      return;
    cells_[row][col] = text;
    web::page::SetCell(Id(), col, row, text);
  }

 private:
  std::vector<rt::String> Row() const { return std::vector<rt::String>(col_count_); }
  bool Inside(int col, int row) const {
    return col >= 0 && row >= 0 && col < col_count_ && row < RowCount();
  }
  void SendSize() { web::page::SetGridSize(Id(), col_count_, RowCount()); }

  int col_count_ = 0;
  std::vector<std::vector<rt::String>> cells_;  // by row, then column
};

class TWebButton : public TWebControl<TButton> {
 public:
  TWebButton(int window, const TControlLayout& layout)
      : TWebControl(layout,
                    [this](web::TEventKind kind) {
                      if (kind == web::TEventKind::kClick)
                        Click();
                    }),
        caption_(layout.Caption) {
    web::page::AddButton(window, Id(), bounds_, caption_);
  }

  rt::String Caption() const override { return caption_; }
  // A click that the page sent before it learnt that the button is disabled does nothing either.
  void Click() override {
    if (!Enabled())
      return;
    Tell(Watch().ButtonClicked);
    RunReported(OnClick);
  }
  void SetEnabled(bool enabled) override {
    TWebControl::SetEnabled(enabled);
    if (enabled)
      Tell(Watch().ButtonEnabled);
  }

 private:
  rt::String caption_;
};

}  // namespace

void web::WatchControls(web::TControlWatch watch) {
  Watch() = std::move(watch);
}

std::unique_ptr<TWindow> NewWindow(const TFormLayout& layout) {
  return std::make_unique<TWebWindow>(layout);
}

std::unique_ptr<TControl> NewControl(TWindow& parent, const TControlLayout& layout) {
  const int window = dynamic_cast<TWebWindow&>(parent).Id();
  switch (layout.Kind) {
    case TControlKind::Label:
      return std::make_unique<TWebLabel>(window, layout);
    case TControlKind::Memo:
      return std::make_unique<TWebMemo>(window, layout);
    case TControlKind::StringGrid:
      return std::make_unique<TWebStringGrid>(window, layout);
    case TControlKind::Button:
      return std::make_unique<TWebButton>(window, layout);
  }
  throw std::logic_error("a control of an unknown kind: " + std::string(layout.Name));
}

}  // namespace ui
