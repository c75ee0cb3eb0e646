// Sanitary certificate of the Grendal plant: one certificate per invoice of the orders under
// key 0, on RDprint2, each invoice's items followed by an observation block that joins the
// screen's observation with the order's. The report query keeps this print's statement.

#include <cmath>

#include "framework/U_RotinasGerais.h"
#include "framework/U_RotinasTexto.h"
#include "platform/rtl/format.h"
#include "printing/fixed/CertificadoLorquin.h"
#include "printing/fixed/Consultas.h"
#include "printing/fixed/Layouts.h"

namespace orv::printing::fixed {

namespace {

constexpr int kLargura = 126;
constexpr int kLinhas = 12;

// The observation block of an invoice: a line of "*", "Obs:" with the screen's and the order's
// observation, the last line filled up with "X". Linhas is 0 when both observations are
// empty, else the lines the block's text takes.
struct TObservacao {
  std::string Texto;
  int Linhas = 0;
};

TObservacao MontaObservacao(TF_CertificadoInspecao& tela) {
  const std::string corpo =
      rtl::Trim(tela.Memo1().Text() + " " + tela.Q_RelatorioFrig().AsString("OBSERVACAO_CERTIFICADO"));
  TObservacao r{framework::ReplicaCaractere('*', kLargura) + "Obs:" + corpo, 0};
  if (!corpo.empty())
    r.Linhas = static_cast<int>(std::ceil(Comprimento(r.Texto) / static_cast<double>(kLargura)));
  return r;
}

}  // namespace

void ImprimeCertificadoSanitarioGrendal(TF_CertificadoInspecao** tela) {
  auto t = [tela]() -> TF_CertificadoInspecao& { return **tela; };
  IConsulta& relatorio = t().Q_RelatorioFrig();
  AbreRelatorioPorNota(relatorio, true);
  relatorio.First();

  // The mark goes on the line after the last item or observation line printed.
  TMoldura m(t().RDprint2(), TPlano{11, kLinhas, 0, TMarca{124, kComp17, "CONTINUA...", 1}});
  TObservacao observacao = MontaObservacao(t());
  const std::string consignatario = EditOuCampo(t().edit_consignatario(), relatorio, "CONSIGNATARIO");
  const TRemetenteEmbarcador partes = RegraCorvelina(
      relatorio.AsString("REMETENTE"), EditOuCampo(t().edit_remetente(), relatorio, "REMETENTE"),
      EditOuCampo(t().edit_embarcador(), relatorio, "EMBARCADOR"));
  const double emissao = t().edit_data_emissao().Value();
  TNotaAtual nota(relatorio);
  m.Rodape = RodapeCertificado(
      m, tela,
      {[&] { return nota.NotaRodape(); }, 97, [&] { return partes.Remetente; }, [&] { return consignatario; },
       [&] { return partes.Embarcador; }, [d = DataRodape(emissao > 0 ? emissao : framework::DataServidor())] { return d; }});

  const TLinhaItem item{9, 76, 97, 110};
  int itens_nota = 0;
  while (!relatorio.Eof()) {
    if (nota.Troca(m)) {
      itens_nota = 0;
      observacao = MontaObservacao(t());
    }
    m.TestaBanda();
    m.ImprimeLinhaItem(relatorio, item);
    ++itens_nota;
    m.UltimaLinhaItem = m.Linha;
    m.AvancaLinha();
    // The block at the band's bottom, or after the invoice's last item.
    if (observacao.Linhas > 0 && (m.LinhasUsadas() == kLinhas - observacao.Linhas ||
                                  itens_nota == static_cast<int>(relatorio.AsFloat("QTDE_ITEM_NOTA")))) {
      while (Comprimento(observacao.Texto) >= 2 || m.LinhasUsadas() < kLinhas) {
        // A block longer than the band goes on after a page break, not over the footer.
        m.TestaBanda();
        m.ImpF(m.Linha, 9, t().RetiraQuebraLinha(LinhaPreenchida(observacao.Texto, kLargura)));
        m.UltimaLinhaItem = m.Linha;
        m.AvancaLinha();
      }
      observacao = MontaObservacao(t());
    }
    relatorio.Next();
    t().VerificaDiversos();
  }

  const bool sem_observacao =
      rtl::Trim(t().Memo1().Text() + " " + relatorio.AsString("OBSERVACAO_CERTIFICADO")).empty();
  if (sem_observacao && m.LinhasUsadas() < kLinhas && !m.NaLinhaInicial()) {
    m.ImpF(m.Linha, 9, framework::ReplicaCaractere('*', kLargura));
    m.AvancaLinha();
  }
  m.ImprimeRodape();
}

}  // namespace orv::printing::fixed
