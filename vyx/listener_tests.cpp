#include "vyx/listener.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include "testsupport/comma_locale.h"
#include "vyx/list_helpers.h"
#include "vyx/testdata/qt_application.h"

namespace {

// A line edit that counts its repaints.
class CountingEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    QLineEdit::paintEvent(event);
  }
};

TEST(Listener, MoveNextToPlacesTheOwnerBesideItsReference) {
  TestApplication();
  QWidget parent;
  parent.resize(300, 200);
  QWidget reference(&parent);
  reference.setGeometry(100, 50, 40, 30);
  QWidget owned(&parent);
  owned.setGeometry(5, 5, 20, 10);
  CVyxListener listener;
  listener.SetOwner(&owned);
  struct Case {
    QWidget* reference;
    int flags;
    QPoint expected;
  } cases[] = {
      {nullptr, kMoveAbove, QPoint(0, -10)},
      {&reference, kMoveBelow | kMoveCentreAcross, QPoint(100 + 20 - 10, 80)},
      {&reference, kMoveRightOf | kMoveCentreDown, QPoint(140, 50 + 15 - 5)},
      {&reference, kMoveLeftOf, QPoint(80, 50)},
      {&reference, kMoveLeftOf | kMoveAbove, QPoint(100, 40)},  // the later flag wins
  };
  for (const Case& c : cases) {
    listener.MoveNextTo(c.reference, c.flags);
    EXPECT_EQ(owned.pos(), c.expected) << c.flags;
    EXPECT_EQ(owned.size(), QSize(20, 10));
  }
  listener.MoveBy(3, -4);
  EXPECT_EQ(owned.pos(), QPoint(103, 36));
}

TEST(Listener, NumbersReadAndWriteWithoutRegardToTheLocale) {
  TestApplication();
  testsupport::CommaDecimalLocale comma;
  CountingEdit edit;
  CVyxListener listener;
  EXPECT_EQ(listener.GetInt(), 0);  // no owner
  listener.SetOwner(&edit);
  edit.setText("  12abc");
  EXPECT_EQ(listener.GetInt(), 12);
  edit.setText("2.5e1x");
  EXPECT_DOUBLE_EQ(listener.GetFloat(), 25.0);
  edit.setText("none");
  EXPECT_EQ(listener.GetInt(), 0);
  struct Case {
    double value;
    int decimals;
    const char* text;
  } cases[] = {{2.5, -1, "2.5"}, {2.5, 3, "2.500"}, {2.5, 0, "2."}, {-0.125, 2, "-0.12"}, {1e20, -1, "100000000000000000000.0"}};
  for (const Case& c : cases) {
    listener.SetFloat(c.value, c.decimals);
    EXPECT_EQ(edit.text(), c.text) << c.value;
  }
  listener.SetFloat(1e300, 2);  // a text far beyond any fixed buffer
  EXPECT_EQ(edit.text().size(), 301 + 3);
  listener.SetInt(-42);
  EXPECT_EQ(edit.text(), "-42");
}

TEST(Listener, WritersRepaintOnlyWhenTheTextChanges) {
  TestApplication();
  CountingEdit edit;
  edit.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
  CVyxListener listener;
  listener.SetOwner(&edit);
  listener.SetInt(7);
  const int painted = edit.paints;
  EXPECT_GT(painted, 0);
  listener.SetInt(7);
  listener.SetText("7");
  EXPECT_EQ(edit.paints, painted);
}

TEST(Listener, RatiosOfZoomFactors) {
  const std::pair<double, const char*> cases[] = {{1.0, "1:1"}, {0.5, "1:2"}, {0.3, "1:3"}, {3.7, "3:1"}, {0.25, "1:4"}};
  for (const auto& [factor, text] : cases) EXPECT_EQ(RatioText(factor), text) << factor;
  EXPECT_TRUE(RatioText(1e-300).startsWith("1:"));
  EXPECT_GE(RatioText(1e-300).size(), 2 + 300);
}

TEST(ListHelpers, ScrollPositionsClampToTheRange) {
  TestApplication();
  QScrollBar bar(Qt::Vertical);
  bar.setRange(10, 100);
  bar.setValue(10);
  EXPECT_EQ(ComputeScrollPos(kScrollLineUp, 0, &bar, 5, 20), 10);
  EXPECT_EQ(ComputeScrollPos(kScrollPageDown, 0, &bar, 5, 20), 30);
  EXPECT_EQ(ComputeScrollPos(kScrollThumbTrack, 500, &bar, 5, 20), 100);
  EXPECT_EQ(ComputeScrollPos(8, 0, &bar, 5, 20), -1);
  EXPECT_EQ(bar.value(), 100);
  EXPECT_EQ(ComputeScrollPos(kScrollLineDown, 0, nullptr, 5, 20), -1);
}

TEST(ListHelpers, ItemsSelectionAndColumnWidths) {
  TestApplication();
  QTreeWidget list;
  list.setColumnCount(2);
  list.setHeaderLabels({"A much longer header text", "B"});
  list.setSelectionMode(QAbstractItemView::MultiSelection);
  EXPECT_EQ(SetListItem(&list, kListItemText, 0, 0, "first", 0, 11), 0);
  EXPECT_EQ(SetListItem(&list, kListItemText, 5, 0, "second", 0, 22), 1);  // past the end: appended
  EXPECT_EQ(SetListItem(&list, kListItemText, 1, 1, "detail", 0, 0), 1);
  EXPECT_EQ(SetListItem(&list, kListItemText, 9, 1, "none", 0, 0), 0);
  EXPECT_EQ(list.topLevelItem(1)->text(1), "detail");
  EXPECT_EQ(list.topLevelItem(1)->data(0, kListParamRole).toLongLong(), 22);
  EXPECT_EQ(GetFirstSelectedItem(&list), -1);
  EXPECT_TRUE(GetSelectedItems(&list).empty());
  SelectListItem(&list, 1);
  SelectListItem(&list, 0);
  EXPECT_EQ(GetFirstSelectedItem(&list), 0);
  EXPECT_EQ(GetSelectedItems(&list), (std::vector<int>{0, 1}));

  const QFontMetrics metrics(list.font());
  AutoSizeColumns(&list, 2);
  EXPECT_EQ(list.columnWidth(0), metrics.horizontalAdvance("A much longer header text") + 32);
  AutoSizeColumns(&list, 1);  // one column: the header is not measured
  EXPECT_EQ(list.columnWidth(0), metrics.horizontalAdvance("second") + 32);
}

}  // namespace
