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

ArrangeItem Edit(int w = 120, int h = 22) {
  ArrangeItem i;
  i.natural = QSize(w, h);
  return i;
}

ArrangeItem Label(int w, bool colon = false) {
  ArrangeItem i;
  i.natural = QSize(w, 13);
  i.label = true;
  i.colon = colon;
  i.least = w;
  return i;
}

ArrangeItem Box(int w, int h, int narrow = 0) {
  ArrangeItem i;
  i.natural = QSize(w, h);
  i.box = true;
  i.narrow = narrow;
  return i;
}

ArrangeItem At(ArrangeItem i, int x, int y) {
  i.designed.moveTo(x, y);
  return i;
}

void NoOverlap(const std::vector<QRect>& r) {
  for (std::size_t i = 0; i < r.size(); ++i)
    for (std::size_t j = i + 1; j < r.size(); ++j)
      EXPECT_FALSE(r[i].intersects(r[j])) << i << " " << j << " " << r[i].x() << "," << r[i].y();
}

// A label and its control: on one line, the control right of the label, the label's text
// centred on the control's height.
void Beside(const QRect& label, const QRect& control) {
  EXPECT_LT(label.right(), control.left());
  EXPECT_EQ(label.center().y(), control.center().y());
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

// A record form's fields: one a row, the labels in a column at the left and their controls at
// one edge; a caption ending in ':' takes the label after it as its value; a column holds
// what the container's height takes.
TEST(Arrange, FieldsSetDownInColumnsWithTheLabelsAtTheLeft) {
  const std::vector<ArrangeItem> items = {Label(70), Edit(), Label(50), Edit(), Label(60, true), Label(30),
                                          Label(40), Edit(80)};
  const std::vector<QRect> r = Arrange(QRect(0, 0, 400, 230), items, 230);
  Beside(r[0], r[1]);
  Beside(r[2], r[3]);
  Beside(r[4], r[5]);
  Beside(r[6], r[7]);
  for (int label : {2, 4, 6}) EXPECT_EQ(r[label].left(), r[0].left());
  for (int control : {3, 5, 7}) EXPECT_EQ(r[control].left(), r[1].left()) << control;
  EXPECT_EQ(r[1].left(), r[0].left() + 70 + kGap);
  for (int f : {2, 4, 6}) EXPECT_GT(r[f].top(), r[f - 2].bottom());  // each field below the one before
  NoOverlap(r);
  // Where the height holds three fields a column, the fourth goes to the next column.
  const std::vector<QRect> three = Arrange(QRect(0, 0, 600, 90), items, 90);
  EXPECT_EQ(three[2].top(), three[0].top() + 22 + kGap);
  EXPECT_GT(three[6].left(), three[1].right());
  EXPECT_EQ(three[6].top(), three[0].top());
  NoOverlap(three);
}

// A label that is a sentence ("Selecione a UF ... clique em Prosseguir") keeps its control after
// it and leaves the column's short labels their own width.
TEST(Arrange, ASentenceLabelDoesNotWidenTheColumnOfLabels) {
  const std::vector<ArrangeItem> items = {Label(20), Edit(), Label(300), Edit(80)};
  const std::vector<QRect> r = Arrange(QRect(0, 0, 600, 230), items, 230);
  EXPECT_EQ(r[1].left(), r[0].left() + 20 + kGap);
  EXPECT_EQ(r[3].left(), r[2].left() + 300 + kGap);
  EXPECT_EQ(r[2].left(), r[0].left());
  NoOverlap(r);
}

// Two controls left at the top left corner are no design: a few positions given (a price edit
// moved down) do not stack the others there.
TEST(Arrange, AFewPositionsAmongUnplacedControlsAreNoDesign) {
  const std::vector<ArrangeItem> items = {Label(80), At(Edit(), 0, 124), Label(70), Label(60), Edit(60, 13)};
  const std::vector<QRect> r = Arrange(QRect(0, 0, 400, 230), items, 230);
  Beside(r[0], r[1]);
  NoOverlap(r);
}

TEST(Arrange, AStripFlowsItsFieldsAndWrapsKeepingALabelWithItsControls) {
  // 4 + 60 + 6 + 60 + 6 = 136: the label (40) and its edit (60) no longer fit on the line.
  const std::vector<ArrangeItem> items = {Edit(60, 20), Edit(60, 20), Label(40), Edit(60, 24)};
  const std::vector<QRect> r = Arrange(QRect(0, 0, 200, 60), items, 60);
  EXPECT_EQ(r[0], QRect(kMargin, kMargin, 60, 20));
  EXPECT_EQ(r[1].left(), kMargin + 60 + kGap);
  EXPECT_EQ(r[2].left(), kMargin);
  EXPECT_GT(r[2].top(), r[0].bottom());
  Beside(r[2], r[3]);
  NoOverlap(r);
}

TEST(Arrange, LabelsOneAfterAnotherAreHeadingsOnALineOfTheirOwn) {
  const std::vector<ArrangeItem> items = {Label(90), Label(40), Label(50), Box(300, 100), Label(30), Edit()};
  const std::vector<QRect> r = Arrange(QRect(0, 0, 500, 400), items);
  EXPECT_EQ(r[0].top(), r[1].top());
  EXPECT_EQ(r[1].top(), r[2].top());
  EXPECT_LT(r[0].right(), r[1].left());
  EXPECT_GT(r[3].top(), r[0].bottom());
  Beside(r[4], r[5]);
  NoOverlap(r);
}

// The bulk release sheet's header and the order's discounts: a client's name after its search
// button, a "%" after its edit, each on its field's line; a heading after a field's edit stays
// a heading.
TEST(Arrange, ALabelEndingAFieldsLineStaysOnItAndAHeadingAfterAFieldDoesNot) {
  ArrangeItem pesquisa = Edit(23, 22);
  pesquisa.button = true;
  const std::vector<ArrangeItem> items = {
      Label(40), Edit(), pesquisa, Label(70),  // Cliente [101] [Pesquisa] Bom Preco
      Label(80), Edit(), pesquisa, Label(90),  // Representante [110] [Pesquisa] Joao Vendedor
      Label(110), Edit(), Label(10),           // Desconto Promocional [ ] %
      Label(100), Edit(), Label(10),           // Desconto Financeiro [ ] %
      Label(60), Label(50), Edit(),            // a heading, then a field
  };
  const std::vector<QRect> r = Arrange(QRect(0, 0, 500, 600), items);
  for (const auto& [campo, fim] : {std::pair{0, 3}, std::pair{4, 7}, std::pair{8, 10}, std::pair{11, 13}}) {
    SCOPED_TRACE(campo);
    for (int i = campo; i < fim; ++i) Beside(r[static_cast<std::size_t>(i)], r[static_cast<std::size_t>(i + 1)]);
  }
  EXPECT_GT(r[14].top(), r[13].bottom());
  EXPECT_GT(r[15].top(), r[14].bottom() - 1);
  Beside(r[15], r[16]);
  NoOverlap(r);
}

TEST(Arrange, APositionedContainerIsLaidOutAsDesignedKeptToTheRoomDockingLeaves) {
  ArrangeItem placed = At(Edit(80, 20), 100, 40);
  ArrangeItem caption = At(Label(30), 0, 0);
  caption.designed.setWidth(10);  // a caption narrower than its text grows to it
  ArrangeItem grows = At(Label(120), 8, 60);
  ArrangeItem next = At(Edit(50, 20), 100, 60);  // where the grown caption would cover it
  ArrangeItem panel = At(Box(40, 30), 250, 0);
  panel.height_for = [](int) { return 30; };  // a container without a height of its own
  const std::vector<ArrangeItem> items = {placed, caption, grows, next, panel, Docked(ui::alTop, 0, 20)};
  const std::vector<QRect> r = Arrange(QRect(5, 10, 300, 200), items);
  EXPECT_EQ(r[0], QRect(105, 50, 80, 20));
  EXPECT_EQ(r[1], QRect(5, 30, 30, 13));  // below the docked bar
  EXPECT_EQ(r[3].left(), r[2].right() + 1 + kGap);
  EXPECT_EQ(r[4], QRect(255, 30, 40, 180));  // down to the bottom of the room
  NoOverlap(r);
}

TEST(Arrange, ALoneMemoFillsTheRoomAndLooseControlsStandAboveAClientOne) {
  ArrangeItem memo = Box(241, 61);
  memo.fills = true;
  EXPECT_EQ(Arrange(QRect(0, 0, 300, 200), {Docked(ui::alTop, 0, 20), memo})[1], QRect(0, 20, 300, 180));
  const std::vector<QRect> r = Arrange(QRect(0, 0, 300, 200), {Edit(80, 19), Docked(ui::alClient, 0, 0)});
  EXPECT_EQ(r[0].topLeft(), QPoint(kMargin, kMargin));
  EXPECT_EQ(r[1], QRect(0, r[0].bottom() + 1 + kMargin, 300, 200 - (r[0].bottom() + 1 + kMargin)));
}

TEST(Arrange, BoxesSideBySideGiveUpRoomDownToTheirNarrowWidths) {
  const std::vector<ArrangeItem> items = {Label(60), Edit(), Label(60), Edit(), Box(260, 200, 180),
                                          Box(360, 300, 180)};
  const std::vector<QRect> r = Arrange(QRect(0, 0, 600, 600), items);
  EXPECT_EQ(r[4].top(), r[5].top());
  EXPECT_LE(r[5].right(), 600 - kMargin);
  EXPECT_GE(r[4].width(), 180);
  EXPECT_GE(r[5].width(), 180);
  NoOverlap(r);
}

TEST(Arrange, NeededSizesCountTheDockedAndTheLaidOut) {
  const std::vector<ArrangeItem> items = {Docked(ui::alTop, 0, 30), Edit(60, 20), Edit(60, 20)};
  EXPECT_EQ(NeededHeight(200, items, 60), 30 + kMargin + 20 + kMargin);
  // At 100 the strip wraps onto two lines.
  EXPECT_EQ(NeededHeight(100, items, 60), 30 + kMargin + 20 + kGap + 20 + kMargin);
  EXPECT_EQ(NeededWidth(items, false, 60), 2 * kMargin + 60 + kGap + 60);
  const std::vector<ArrangeItem> fields = {Label(50), Edit(100), Label(70), Edit(80)};
  EXPECT_EQ(NeededWidth(fields, true), 2 * kMargin + 70 + kGap + 100);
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
