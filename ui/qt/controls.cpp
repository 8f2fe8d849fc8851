// The window and its controls on Qt: a top-level QWidget, and a QLabel, a QPlainTextEdit, the
// task grid and a QPushButton behind the neutral control classes.
//
// The widgets belong to the window's QWidget, which deletes them with itself; a control only
// refers to its widget, so it may outlive it (TForm destroys the window before the controls).
#include <QApplication>
#include <QFont>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>
#include <string>

#include "ui/qt/qt_controls.h"
#include "ui/qt/readers.h"
#include "ui/qt/scaling.h"
#include "ui/reported.h"

namespace ui {

namespace {

QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

TBounds BoundsOf(const QWidget* widget) {
  const QRect place = widget->geometry();
  return {place.x(), place.y(), place.width(), place.height()};
}

QRect PlaceOf(const TBounds& bounds) {
  return {bounds.Left, bounds.Top, bounds.Width, bounds.Height};
}

// The window scales its layout for the screen it opens on, once, as it is created. It and its
// controls report sizes and places in the layout's pixels at 96 dpi, as the Win32 toolkit does.
class TQtWindow : public TWindow {
 public:
  explicit TQtWindow(const TFormLayout& layout)
      : widget_(std::make_unique<QWidget>()), scaling_(qt::LayoutScaling(*widget_)) {
    qt::InstallReaderInterfaces();
    new qt::TRunAnnouncer(widget_.get());  // the widget's child
    widget_->setWindowTitle(ToQString(layout.Caption));
    // A top-level widget's size is its client area. Without a layout manager, the controls
    // keep their places when it is resized.
    widget_->resize(scaling_.Scaled(layout.ClientWidth), scaling_.Scaled(layout.ClientHeight));
    QFont font(ToQString(layout.Font.Name));
    // A negative height is the em size in pixels, as Qt's pixel size is.
    font.setPixelSize(
        scaling_.Scaled(layout.Font.Height < 0 ? -layout.Font.Height : layout.Font.Height));
    widget_->setFont(font);
  }

  rt::String Caption() const override { return widget_->windowTitle().toStdU16String(); }
  int ClientWidth() const override { return scaling_.Unscaled(widget_->width()); }
  int ClientHeight() const override { return scaling_.Unscaled(widget_->height()); }

  void Show() override {
    // The first control in tab order that takes the focus gets it, unless one has it already.
    if (!widget_->focusWidget())
      FocusFirstControl();
    widget_->show();
  }
  void Hide() override { widget_->hide(); }
  bool Visible() const override { return widget_->isVisible(); }

  QWidget* Widget() const { return widget_.get(); }

  // `control` with its place and size scaled as the window is.
  TControlLayout Scaled(TControlLayout control) const {
    control.Bounds = scaling_.Scaled(control.Bounds);
    return control;
  }

 private:
  static bool TakesFocus(const QWidget* control) {
    return (control->focusPolicy() & Qt::TabFocus) && control->isEnabled();
  }

  void FocusFirstControl() {
    for (QWidget* control : widget_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (TakesFocus(control)) {
        control->setFocus();
        return;
      }
    }
  }

  std::unique_ptr<QWidget> widget_;
  TDpiScale scaling_;
};

// What every control does with its widget.
template <class Base, class Widget>
class TQtControl : public Base {
 public:
  explicit TQtControl(Widget* widget) : widget_(widget), scaling_(qt::LayoutScaling(*widget)) {}
  // Deletes the widget if its window has not: a control that outlives its window has nothing
  // left to delete.
  ~TQtControl() override { delete widget_.data(); }

  TBounds Bounds() const override { return scaling_.Unscaled(BoundsOf(widget_)); }
  bool Enabled() const override { return widget_->isEnabled(); }
  // Qt itself hands the focus of a widget that it disables on to the next one in tab order.
  void SetEnabled(bool enabled) override { widget_->setEnabled(enabled); }
  bool Focused() const override { return widget_->hasFocus(); }

  Widget* widget() const { return widget_.data(); }

 protected:
  QPointer<Widget> widget_;

 private:
  TDpiScale scaling_;  // the window's
};

class TQtLabel : public TQtControl<TLabel, QLabel> {
 public:
  TQtLabel(QWidget* parent, const TControlLayout& layout)
      : TQtControl(new QLabel(ToQString(layout.Caption), parent)) {
    widget_->move(layout.Bounds.Left, layout.Bounds.Top);
    widget_->adjustSize();
  }

  rt::String Caption() const override { return widget_->text().toStdU16String(); }
  // The label grows or shrinks with its text, so that none of it is cut off.
  void SetCaption(const rt::String& caption) override {
    widget_->setText(QString::fromStdU16String(caption));
    widget_->adjustSize();
    if (auto* announcer = qt::TRunAnnouncer::Of(widget_))
      announcer->OnLabelChanged();
  }
};

class TQtMemo : public TQtControl<TMemo, QPlainTextEdit> {
 public:
  TQtMemo(QWidget* parent, const TControlLayout& layout) : TQtControl(new QPlainTextEdit(parent)) {
    widget_->setGeometry(PlaceOf(layout.Bounds));
    widget_->setAccessibleName(ToQString(layout.AccessibleName));
    widget_->setTabChangesFocus(true);
    const auto policy =
        layout.ScrollBars == TScrollBars::Both ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    widget_->setHorizontalScrollBarPolicy(policy);
    widget_->setVerticalScrollBarPolicy(policy);
    QStringList lines;
    for (std::u16string_view line : layout.Lines)
      lines << ToQString(line);
    widget_->setPlainText(lines.join(u'\n'));
  }

  // One line per paragraph; an empty memo has none.
  std::vector<rt::String> Lines() const override {
    std::vector<rt::String> lines;
    const QTextDocument* document = widget_->document();
    if (document->isEmpty())
      return lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
      lines.push_back(block.text().toStdU16String());
    return lines;
  }
  // The new line follows the last one. appendPlainText always starts a paragraph of its own, so a
  // last line left empty (the user typed Enter at the end) goes first, and the new line takes
  // its place.
  void Add(const rt::String& line) override {
    QTextDocument* document = widget_->document();
    if (!document->isEmpty() && document->lastBlock().length() == 1) {
      QTextCursor cursor(document);
      cursor.movePosition(QTextCursor::End);
      cursor.deletePreviousChar();
    }
    widget_->appendPlainText(QString::fromStdU16String(line));
  }
};

class TQtStringGrid : public TQtControl<TStringGrid, qt::TStringGridWidget> {
 public:
  TQtStringGrid(QWidget* parent, const TControlLayout& layout)
      : TQtControl(new qt::TStringGridWidget(parent)) {
    widget_->setGeometry(PlaceOf(layout.Bounds));
    widget_->setAccessibleName(ToQString(layout.AccessibleName));
  }

  int RowCount() const override { return widget_->RowCount(); }
  int ColCount() const override { return widget_->ColCount(); }
  void SetRowCount(int count) override { widget_->SetRowCount(count); }
  void SetColCount(int count) override { widget_->SetColCount(count); }
  rt::String CellText(int col, int row) const override { return widget_->Cells(col, row); }
  void SetCellText(int col, int row, const rt::String& text) override {
    widget_->SetCells(col, row, text);
  }
};

class TQtButton : public TQtControl<TButton, QPushButton> {
 public:
  TQtButton(QWidget* parent, const TControlLayout& layout)
      : TQtControl(new QPushButton(ToQString(layout.Caption), parent)) {
    widget_->setGeometry(PlaceOf(layout.Bounds));
    // Enter presses it while it has the focus, as Space does and as a focused push button is
    // pressed on the desktop. (Qt leaves Enter to a dialog's buttons only. The window is no
    // dialog: it has no default button, so Enter in another control never reaches this one.)
    widget_->setAutoDefault(true);
    // The button's widget goes before this control does, and the connection with it.
    QObject::connect(widget_, &QPushButton::clicked, widget_, [this] { RunReported(OnClick); });
  }

  rt::String Caption() const override { return widget_->text().toStdU16String(); }
  // The window's work starts when a button is disabled and ends when it is enabled again, which
  // readers hear (qt::TRunAnnouncer).
  void SetEnabled(bool enabled) override {
    if (enabled == widget_->isEnabled())
      return;
    TQtControl::SetEnabled(enabled);
    if (auto* announcer = qt::TRunAnnouncer::Of(widget_))
      announcer->OnButtonEnabled(enabled);
  }
  // QAbstractButton::click does nothing on a disabled button, as a user's click does.
  void Click() override { widget_->click(); }
};

template <class Control>
std::unique_ptr<TControl> MakeControl(TQtWindow& window, const TControlLayout& layout) {
  return std::make_unique<Control>(window.Widget(), window.Scaled(layout));
}

}  // namespace

std::unique_ptr<TWindow> NewWindow(const TFormLayout& layout) {
  return std::make_unique<TQtWindow>(layout);
}

std::unique_ptr<TControl> NewControl(TWindow& parent, const TControlLayout& layout) {
  auto& window = dynamic_cast<TQtWindow&>(parent);
  switch (layout.Kind) {
    case TControlKind::Label:
      return MakeControl<TQtLabel>(window, layout);
    case TControlKind::Memo:
      return MakeControl<TQtMemo>(window, layout);
    case TControlKind::StringGrid:
      return MakeControl<TQtStringGrid>(window, layout);
    case TControlKind::Button:
      return MakeControl<TQtButton>(window, layout);
  }
  throw std::logic_error("a control of an unknown kind: " + std::string(layout.Name));
}

int RunMessageLoop() {
  return QApplication::exec();
}

namespace qt {

QWidget* Widget(const TWindow& window) {
  return dynamic_cast<const TQtWindow&>(window).Widget();
}

QWidget* Widget(const TForm& form) {
  return Widget(form.Window());
}

QLabel* Widget(const TLabel& label) {
  return dynamic_cast<const TQtLabel&>(label).widget();
}

QPlainTextEdit* Widget(const TMemo& memo) {
  return dynamic_cast<const TQtMemo&>(memo).widget();
}

TStringGridWidget* Widget(const TStringGrid& grid) {
  return dynamic_cast<const TQtStringGrid&>(grid).widget();
}

QPushButton* Widget(const TButton& button) {
  return dynamic_cast<const TQtButton&>(button).widget();
}

}  // namespace qt

}  // namespace ui
