// A speed button without a caption or a picture of its own shows a sign for what its hint says
// it does, else the hint's first word, else its name without the prefix.

#include "platform/qt/glyphs.h"

#include <gtest/gtest.h>

#include "tests/qt/na_janela.h"

namespace orv::qt {
namespace {

TEST(Glyphs, AButtonWithoutCaptionOrPictureShowsItsHintsSign) {
  struct Caso {
    const char* hint;
    const char* name;
    const char* shown;
  };
  const Caso casos[] = {
      {"Primeira página|Vai à primeira página", "btnPrimeira", "\u21e4"},
      {"Próxima página", "btnProxima", "\u25b6"},
      {"Atualizar Situação do Cliente", "btnAtualizaEstoque", "\u21bb"},
      {"Excluir critério", "b_exclui", "\u2212"},
      {"Sobe o pedido no romaneio", "b_Sobe", "\u25b2"},
      {"Pesquisa de clientes", "SpeedButton8", "Pesquisa"},
      {"", "b_secao", "secao"},
      {"", "SpeedButton1", "SpeedButton1"},
  };
  const test::Aplicacao aplicacao;
  for (const Caso& c : casos) EXPECT_EQ(StandInCaption(c.hint, c.name).toStdString(), c.shown) << c.hint << " " << c.name;
  EXPECT_TRUE(GlyphPicture("").isNull());
  EXPECT_TRUE(GlyphPicture("/no/such/glyph.png").isNull());
}

}  // namespace
}  // namespace orv::qt
