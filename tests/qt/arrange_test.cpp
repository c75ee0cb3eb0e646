#include "platform/qt/arrange.h"

#include <gtest/gtest.h>

namespace orv::qt {
namespace {

ArrangeItem Docked(ui::TAlign align, int w, int h) {
  ArrangeItem i;
  i.align = align;
  i.designed = QRect(0, 0, w, h);
  i.natural = QSize(w, h);
  return i;
}

ArrangeItem Loose(int w, int h, bool label = false) {
  ArrangeItem i;
  i.natural = QSize(w, h);
  i.label = label;
  i.grows = label;
  return i;
}

TEST(Arrange, DocksTopBottomLeftRightThenTheClientTakesTheRest) {
  const std::vector<ArrangeItem> items = {Docked(ui::alClient, 0, 0), Docked(ui::alLeft, 50, 0),
                                          Docked(ui::alBottom, 0, 20), Docked(ui::alTop, 0, 30),
                                          Docked(ui::alRight, 40, 0)};
  const std::vector<QRect> r = Arrange(QRect(0, 0, 300, 200), items);
  EXPECT_EQ(r[3], QRect(0, 0, 300, 30));     // top first, whole width
  EXPECT_EQ(r[2], QRect(0, 180, 300, 20));   // bottom next
  EXPECT_EQ(r[1], QRect(0, 30, 50, 150));    // left between them
  EXPECT_EQ(r[4], QRect(260, 30, 40, 150));  // right
  EXPECT_EQ(r[0], QRect(50, 30, 210, 150));  // the client, what is left
}

TEST(Arrange, FlowsLeftToRightAndWrapsKeepingALabelWithItsControl) {
  // 4 + 60 + 6 + 60 + 6 = 136: the label (40) and its edit (60) no longer fit on the line.
  const std::vector<ArrangeItem> items = {Loose(60, 20), Loose(60, 20), Loose(40, 16, true), Loose(60, 24)};
  const std::vector<QRect> r = Arrange(QRect(0, 0, 200, 100), items);
  EXPECT_EQ(r[0], QRect(kMargin, kMargin, 60, 20));
  EXPECT_EQ(r[1].left(), kMargin + 60 + kGap);
  EXPECT_EQ(r[2].topLeft(), QPoint(kMargin, kMargin + 20 + kGap));
  EXPECT_EQ(r[3].left(), r[2].right() + 1 + kGap);
  EXPECT_EQ(r[3].top(), r[2].top());
  for (std::size_t i = 0; i + 1 < r.size(); ++i)
    for (std::size_t j = i + 1; j < r.size(); ++j) EXPECT_FALSE(r[i].intersects(r[j])) << i << " " << j;
}

TEST(Arrange, AContainerWithAPositionedControlIsLaidOutAsDesigned) {
  ArrangeItem placed = Loose(80, 20);
  placed.designed = QRect(100, 40, 0, 0);
  ArrangeItem sized = Loose(30, 20, true);
  sized.designed = QRect(0, 0, 10, 0);  // a caption narrower than its text grows to it
  const std::vector<QRect> r = Arrange(QRect(5, 10, 300, 200), {placed, sized});
  EXPECT_EQ(r[0], QRect(105, 50, 80, 20));
  EXPECT_EQ(r[1], QRect(5, 10, 30, 20));
}

TEST(Arrange, NeededSizesCountTheDockedAndTheFlow) {
  const std::vector<ArrangeItem> items = {Docked(ui::alTop, 0, 30), Loose(60, 20), Loose(60, 20)};
  EXPECT_EQ(NeededHeight(200, items), 30 + kMargin + 20 + kMargin);
  // At 100 the two wrap onto two lines.
  EXPECT_EQ(NeededHeight(100, items), 30 + kMargin + 20 + kGap + 20 + kMargin);
  EXPECT_EQ(NeededWidth(items), 2 * kMargin + 60 + kGap + 60);
  EXPECT_EQ(NeededWidth(items, true), 2 * kMargin + 60);
}

TEST(Arrange, HiddenControlsTakeNoRoom) {
  ArrangeItem hidden = Docked(ui::alTop, 0, 30);
  hidden.visible = false;
  const std::vector<QRect> r = Arrange(QRect(0, 0, 100, 100), {hidden, Docked(ui::alClient, 0, 0)});
  EXPECT_TRUE(r[0].isEmpty());
  EXPECT_EQ(r[1], QRect(0, 0, 100, 100));
}

}  // namespace
}  // namespace orv::qt
