// The icon that the program gives its window: every size of the icon theme's images, built into the
// executable, so that the window and the installed desktop entry show the same picture.
#include "app_icon.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <algorithm>
#include <vector>

namespace {

QString ThemeImage(int side) {
  return QStringLiteral(ICON_THEME_DIR "/%1x%1/apps/%2.png")
      .arg(side)
      .arg(QString::fromLatin1(kDesktopId));
}

TEST(AppIcon, HoldsEveryImageOfTheIconTheme) {
  int argc = 1;
  char name[] = "app_icon_test";
  char* argv[] = {name, nullptr};
  QGuiApplication application(argc, argv);

  const QIcon icon = AppIcon();
  std::vector<int> sides;
  for (const QSize& size : icon.availableSizes()) {
    EXPECT_EQ(size.width(), size.height());
    sides.push_back(size.width());
  }
  std::sort(sides.begin(), sides.end());
  ASSERT_EQ(sides, (std::vector<int>{16, 24, 32, 48, 256}));

  // Compared premultiplied, as a pixmap keeps them: the conversion back would round the pixels
  // that are partly transparent.
  for (int side : sides) {
    const QImage built = icon.pixmap(side).toImage();
    const QImage theme = QImage(ThemeImage(side)).convertToFormat(built.format());
    ASSERT_FALSE(theme.isNull()) << ThemeImage(side).toStdString();
    EXPECT_EQ(built, theme) << side << " pixels";
  }
}

}  // namespace
