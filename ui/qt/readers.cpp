/*
 * Gives Qt the accessible interfaces for the grid, the windows and the announcer, and speaks a
 * window's labels to screen readers. Controls find their window's announcer through Of and report
 * label and button changes to it; when_ decides which of these are announced. Announce then stores
 * the joined text and raises events, upon which readers ask the announcer's interface for its
 * name.
 */
#include "readers.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include "ui/qt/grid_accessible.h"

namespace ui::qt {

namespace {

// The announcer as readers see it: a notification whose name is the announcement. It shows each
// time it announces, and hides just before, so that each announcement is a change of its own.
class TAnnouncementAccessible : public QAccessibleObject {
 public:
  explicit TAnnouncementAccessible(TRunAnnouncer* announcer) : QAccessibleObject(announcer) {}

  QAccessibleInterface* parent() const override {
    // The announcer's QObject parent is its window, so readers find the notification under the
    // window.
    return QAccessible::queryAccessibleInterface(object()->parent());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text type) const override {
    return type == QAccessible::Name ? Announcer()->Text() : QString();
  }
  QAccessible::Role role() const override { return QAccessible::Notification; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.invisible = Announcer()->Text().isEmpty();
    return state;
  }

 private:
  TRunAnnouncer* Announcer() const { return static_cast<TRunAnnouncer*>(object()); }
};

// Qt asks with each class name of the object in turn, from the most derived to its bases, until an
// interface is returned. Null therefore leaves the object to Qt's own handling, as for a table
// widget that is not our grid.
QAccessibleInterface* ReaderInterface(const QString& class_name, QObject* object) {
  if (class_name == u"QTableWidget") {
    if (auto* grid = dynamic_cast<TStringGridWidget*>(object))
      return new TGridAccessible(grid);
  }
  if (auto* announcer = qobject_cast<TRunAnnouncer*>(object))
    return new TAnnouncementAccessible(announcer);
  // The program's windows are plain widgets; Qt's boxes and dialogs have classes of their own.
  if (class_name == u"QWidget" && object->isWidgetType()) {
    auto* window = static_cast<QWidget*>(object);
    if (window->isWindow())
      return new QAccessibleWidget(window, QAccessible::Window);
  }
  return nullptr;
}

}  // namespace

void InstallReaderInterfaces() {
  // The static's initializer runs once however many windows call this; the comma gives it a value,
  // as installFactory returns none.
  static const bool installed = (QAccessible::installFactory(&ReaderInterface), true);
  (void)installed;
}

TRunAnnouncer::TRunAnnouncer(QWidget* window) : QObject(window), window_(window) {}

TRunAnnouncer* TRunAnnouncer::Of(const QWidget* control) {
  // Null if the control's top-level window has no announcer, so callers test the result.
  return control->window()->findChild<TRunAnnouncer*>(QString(), Qt::FindDirectChildrenOnly);
}

void TRunAnnouncer::OnButtonEnabled(bool enabled) {
  if (when_.ButtonEnabled(enabled))
    Announce();
}

void TRunAnnouncer::OnLabelChanged() {
  if (when_.LabelChanged())
    Announce();
}

void TRunAnnouncer::Announce() {
  QStringList texts;
  for (const QLabel* label : window_->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    texts << label->text();
  // Before the first announcement nothing is shown, so there is nothing to hide. The hide event
  // goes out while the old text is still in place.
  if (!text_.isEmpty()) {
    QAccessibleEvent hide(this, QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&hide);
  }
  // The text is set before the show event, because a reader may ask for the name while handling
  // it. Labels "A" and "B" give "A B".
  text_ = texts.join(u' ');
  QAccessibleEvent show(this, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&show);
}

}  // namespace ui::qt
