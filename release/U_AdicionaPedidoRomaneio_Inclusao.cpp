// Adding orders to a load list: creating or choosing the load list (both forms), and the add
// steps of the form of "/*PRG# 0231*/" (">", a double click, ">>").

#include "framework/U_DataModule_Library.h"
#include "framework/U_RotinasGerais.h"
#include "platform/rtl/format.h"
#include "release/ConsultasRomaneio.h"
#include "release/U_AdicionaPedidoRomaneio_Interno.h"
#include "release/U_DigitacaoPedidoSelecionaRomaneio.h"

namespace orv::release {

using namespace orv::ui;
using romaneio::kSelecionePedidos;
using romaneio::kUmRomaneioPorMarchant;

// ---- the load list --------------------------------------------------------------------------

void TF_AdicionaPedidoRomaneioBase::DefineRomaneio() {
  TListaPedidosRomaneio& lista = Lista();
  novo_romaneio_ = TNovoRomaneio{};
  std::string frete;
  if (Q_Pedidos->FieldByName("CODIGO_MODALIDADE_FRETE").IsNull()) {
    rtl::Unowned<data::TQuery> q = Consulta(std::string("SELECT ") + Prg() +
                                            " P.FRETE_PADRAO FROM TORVA_VEN.PARAMETROS P"
                                            " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    q->ParamByName("CODIGO_EMPRESA").SetAsFloat(Q_Pedidos->FieldByName("CODIGO_EMPRESA").AsFloat());
    q->Open();
    frete = q->IsEmpty() ? "0" : q->FieldByName("FRETE_PADRAO").AsString();
  } else {
    frete = Q_Pedidos->FieldByName("CODIGO_MODALIDADE_FRETE").AsString();
  }
  if (!lista.Permissoes().Active()) lista.BuscaPermissaoUsuario();
  bool novo = true;
  if (lista.Permissoes().FieldByName("ALTERAR_PEDIDOS").AsInteger() == 1)
    novo = MessageDlg("Deseja gerar um novo romaneio? ", mtConfirmation, {mbYes, mbNo}) == mrYes;

  if (novo) {
    // Created by the step's writes (CriaRomaneio), from the current order row as it is now.
    novo_romaneio_.Cria = true;
    novo_romaneio_.CodigoEmpresa = Q_Pedidos->FieldByName("CODIGO_EMPRESA").AsFloat();
    novo_romaneio_.DataSaida = Q_Pedidos->FieldByName("DATA_EMISSAO").Value();
    novo_romaneio_.SequencialRegiaoVenda = Q_Pedidos->FieldByName("SEQUENCIAL_REGIAO_VENDA").Value();
    novo_romaneio_.ObjetoCusto = BuscaObjetoCusto(Q_Pedidos->FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
    novo_romaneio_.ModalidadeFrete = frete;
    return;
  }

  struct Libera {
    ~Libera() {
      if (F_DigitacaoPedidoSelecionaRomaneio != nullptr) F_DigitacaoPedidoSelecionaRomaneio->Release();
      F_DigitacaoPedidoSelecionaRomaneio = nullptr;
    }
  } libera;
  F_DigitacaoPedidoSelecionaRomaneio = Create<TF_DigitacaoPedidoSelecionaRomaneio>(this);
  F_DigitacaoPedidoSelecionaRomaneio->vFiltroDigitacaoPedido = vFiltro_digitacao_pedido;
  F_DigitacaoPedidoSelecionaRomaneio->ListaPedidos = ListaPedidos;
  F_DigitacaoPedidoSelecionaRomaneio->ShowModal();
  if (F_DigitacaoPedidoSelecionaRomaneio->cancela || sequencial_romaneio.empty()) rtl::Abort();
  const double escolhido = rtl::StrToFloat(sequencial_romaneio);
  ValidaRomaneioIntegrado(escolhido);
  Q_Marchant->Close();
  Q_Marchant->ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(escolhido);
  Q_Marchant->Open();
  if (Q_Marchant->FieldByName("QUANTIDADE").AsInteger() > 0) Recusa(kUmRomaneioPorMarchant);
}

void TF_AdicionaPedidoRomaneioBase::CriaRomaneio() {
  const double id = framework::ProximoSequencial("Torva_Ven.SQ_Romaneio");
  sequencial_romaneio = NumeroSql(id);
  rtl::Unowned<data::TQuery> q = Consulta(
      std::string("Insert ") + Prg() +
      " Into Torva_Ven.Romaneio (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, DATA_SAIDA, SEQUENCIAL_REGIAO_VENDA,\n"
      "  USUARIO_VISTO, CODIGO_OBJETO_CUSTO, CODIGO_MODALIDADE_FRETE)\n"
      "Values (:SEQUENCIAL_ROMANEIO, :CODIGO_EMPRESA, SYSDATE, :DATA_SAIDA, :SEQUENCIAL_REGIAO_VENDA,\n"
      "  :USUARIO_VISTO, :CODIGO_OBJETO_CUSTO, :CODIGO_MODALIDADE_FRETE)");
  q->ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(id);
  q->ParamByName("CODIGO_EMPRESA").SetValue(novo_romaneio_.CodigoEmpresa);
  q->ParamByName("DATA_SAIDA").SetValue(novo_romaneio_.DataSaida);
  q->ParamByName("SEQUENCIAL_REGIAO_VENDA").SetValue(novo_romaneio_.SequencialRegiaoVenda);
  q->ParamByName("USUARIO_VISTO").SetAsString(framework::UsuarioAtual());
  q->ParamByName("CODIGO_OBJETO_CUSTO").SetAsString(novo_romaneio_.ObjetoCusto);
  q->ParamByName("CODIGO_MODALIDADE_FRETE").SetAsString(novo_romaneio_.ModalidadeFrete);
  Executa(*q);
}

void TF_AdicionaPedidoRomaneioBase::DefineOuConfereRomaneio() {
  if (novo_romaneio_.Cria) {
    CriaRomaneio();
  } else {
    ConfereRomaneio();
  }
}

void TF_AdicionaPedidoRomaneioBase::ConfereRomaneio() {
  if (sequencial_romaneio.empty()) return;
  rtl::Unowned<data::TQuery> q = Consulta(std::string("SELECT ") + Prg() +
                                          " NVL(EXPEDIDO, 0) EXPEDIDO FROM TORVA_VEN.ROMANEIO"
                                          " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
  q->ParamByName("SEQUENCIAL_ROMANEIO").SetAsString(sequencial_romaneio);
  q->Open();
  if (q->IsEmpty())
    throw romaneio::ERomaneioIndisponivel("Atenção! O Romaneio (" + sequencial_romaneio +
                                          ") não existe mais: outro usuário o excluiu.");
  if (q->FieldByName("EXPEDIDO").AsInteger() != 0)
    throw romaneio::ERomaneioIndisponivel("Atenção! O Romaneio (" + sequencial_romaneio +
                                          ") já foi enviado para a expedição.");
}

void TF_AdicionaPedidoRomaneioBase::ConfirmaClientes(const std::vector<double>& pedidos) {
  TListaPedidosRomaneio& lista = Lista();
  confirmados_.clear();
  ControlesSuspensos suspensos(*Q_Pedidos);
  const data::TBookmark atual = Q_Pedidos->GetBookmark();
  for (double id : pedidos) {
    if (!Q_Pedidos->Locate("SEQUENCIAL_PEDIDO", rtl::Variant(id))) continue;
    if (!lista.validaClienteInadimplenteRomaneio(Q_Pedidos->FieldByName("CODIGO_CLIENTE").AsFloat(),
                                                 Q_Pedidos->FieldByName("CODIGO_EMPRESA").AsFloat()))
      continue;
    confirmados_[id] = TInclusaoPedido{lista.UsuarioInclusao(), lista.DataInclusao()};
  }
  Q_Pedidos->GotoBookmark(atual);
}

const TF_AdicionaPedidoRomaneioBase::TInclusaoPedido* TF_AdicionaPedidoRomaneioBase::Confirmado(double pedido) const {
  const auto it = confirmados_.find(pedido);
  return it == confirmados_.end() ? nullptr : &it->second;
}

std::string TF_AdicionaPedidoRomaneioBase::BuscaObjetoCusto(double pedido) {
  rtl::Unowned<data::TQuery> q = Consulta(
      "SELECT /*PRG# 0231*/ C.CODIGO_OBJETO_CUSTO\n"
      "  FROM TORVA_VEN.CATEGORIA_PEDIDO C, TORVA_VEN.PEDIDO P\n"
      " WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO\n"
      "   AND C.CODIGO_OBJETO_CUSTO IS NOT NULL\n"
      "   AND P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
  q->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
  q->Open();
  return q->IsEmpty() ? std::string() : q->FieldByName("CODIGO_OBJETO_CUSTO").AsString();
}

void TF_AdicionaPedidoRomaneioBase::AtualizaOrdemCarregamento(double pedido, int nova_ordem) {
  rtl::Unowned<data::TQuery> q = Consulta(std::string("update ") + Prg() +
                                          " torva_ven.pedido set ordem_carregamento = :ordem_carregamento\n"
                                          " where sequencial_pedido = :sequencial_pedido");
  q->ParamByName("ordem_carregamento").SetAsInteger(nova_ordem);
  q->ParamByName("sequencial_pedido").SetAsFloat(pedido);
  Executa(*q);
}

// ---- the form of "/*PRG# 0231*/" ----------------------------------------------------------------

namespace {

// The orders of one add step: the marchant ones (each needs a load list of its own) and the
// others, in the order the rows stand in the grid.
struct Selecao {
  std::vector<double> marchant;
  std::vector<double> comuns;
  std::string texto_marchant;
  void Adiciona(double id, bool e_marchant) {
    if (e_marchant) {
      marchant.push_back(id);
      texto_marchant += NumeroSql(id) + ", ";
    } else {
      comuns.push_back(id);
    }
  }
};

std::string AvisoMarchant(const std::string& texto_marchant) {
  return " É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant! Os pedidos: " +
         texto_marchant + "não serão incluidos no romaneio!";
}

// Into a shown load list: none when it already holds a marchant order; the marchant orders of
// the step are left out (said), and with nothing else the step stops.
void RecusaMarchantNoRomaneio(data::TQuery& romaneio, const Selecao& sel) {
  if (!romaneio.IsEmpty() && romaneio.FieldByName("MARCHANT").AsFloat() > 0) {
    MessageDlg("O Romaneio já possui um representante Marchant. Crie um novo Romaneio!! ", mtInformation, {mbOK});
    rtl::Abort();
  }
  if (!sel.marchant.empty()) {
    MessageDlg(AvisoMarchant(sel.texto_marchant), mtInformation, {mbOK});
    if (sel.comuns.empty()) rtl::Abort();
  }
}

}  // namespace

void TF_AdicionaPedidoRomaneio::IncluiPedidosRomaneio(int qtde, const std::vector<double>& ids,
                                                      const std::string& romaneio) {
  rtl::Unowned<data::TQuery> inclui = Consulta(
      "update /*PRG# 0231*/ torva_ven.pedido set sequencial_romaneio = :sequencial_romaneio,\n"
      "       usuario_inclusao_romaneio = :usuario_inclusao_romaneio,\n"
      "       data_inclusao_romaneio = :data_inclusao_romaneio\n"
      " where sequencial_pedido = :sequencial_pedido");
  for (int i = 0; i < qtde && i < static_cast<int>(ids.size()); ++i) {
    const TInclusaoPedido* confirmado = Confirmado(ids[static_cast<std::size_t>(i)]);
    if (confirmado == nullptr) continue;
    inclui->ParamByName("sequencial_romaneio").SetAsString(romaneio);
    inclui->ParamByName("usuario_inclusao_romaneio").SetAsString(confirmado->Usuario);
    inclui->ParamByName("data_inclusao_romaneio").SetAsDateTime(confirmado->Data);
    inclui->ParamByName("sequencial_pedido").SetAsFloat(ids[static_cast<std::size_t>(i)]);
    Executa(*inclui);
  }
}

void TF_AdicionaPedidoRomaneio::b_AdicionaClick(TObject*) {
  clausula_in.clear();
  if (DBGrid1->SelectedRows().Count() == 0) Recusa(kSelecionePedidos);
  Selecao sel;
  {
    const data::TBookmark atual = Q_Pedidos->GetBookmark();
    PercorreSelecionados([&] {
      sel.Adiciona(Q_Pedidos->FieldByName("SEQUENCIAL_PEDIDO").AsFloat(), Marchant());
    });
    Q_Pedidos->GotoBookmark(atual);
  }
  // The user is asked everything first (the load list, each client's check); then the step
  // writes, holding the database only while it writes.
  const bool mostrado = Q_Pedido_Romaneio->Active();
  novo_romaneio_ = TNovoRomaneio{};
  if (!mostrado) {
    sequencial_romaneio.clear();
    if (sel.marchant.size() > 1 && sel.comuns.empty()) Recusa(kUmRomaneioPorMarchant);
    if (!sel.marchant.empty() && !sel.comuns.empty())
      MessageDlg(AvisoMarchant(sel.texto_marchant), mtInformation, {mbOK});
    DefineRomaneio();
  } else {
    RecusaMarchantNoRomaneio(*Q_Pedido_Romaneio, sel);
  }
  const std::vector<double> pedidos = !mostrado && sel.comuns.empty() ? sel.marchant : sel.comuns;
  ConfirmaClientes(pedidos);
  Altera([&] {
    DefineOuConfereRomaneio();
    // The orders go in one by one; on a chosen load list each takes the next loading order.
    auto inclui = [&] {
      sequencialPedidosIncluir.clear();
      for (double id : pedidos) {
        if (existe_romaneio) AtualizaOrdemCarregamento(id, ordem_carregamento + 1);
        clausula_in += (clausula_in.empty() ? "" : ",") + NumeroSql(id);
        sequencialPedidosIncluir.push_back(id);
        ++ordem_carregamento;
      }
      count = static_cast<int>(pedidos.size());
      IncluiPedidosRomaneio(count, sequencialPedidosIncluir, sequencial_romaneio);
      ReabrePedidos();
      AtualizaRomaneio();
    };
    if (!mostrado) {
      GroupBox2->Caption = " Romaneio Número - " + sequencial_romaneio;
      ordem_carregamento = OrdemCarregamento();
      inclui();
      if (!existe_romaneio) NumeraPelaPosicao(false);
    } else {
      ordem_carregamento = OrdemCarregamento();
      clausula_in.clear();
      inclui();
      if (!existe_romaneio) NumeraPelaPosicao(true);
    }
    TotaisRomaneio();
    B_Sair->SetEnabled(false);
    b_enviar->SetEnabled(true);
    AtualizaRomaneio();
  });
}

void TF_AdicionaPedidoRomaneio::b_Adiciona_TodosClick(TObject*) {
  clausula_in.clear();
  ReabrePedidos();
  Selecao sel;
  {
    ControlesSuspensos suspensos(*Q_Pedidos);
    for (Q_Pedidos->First(); !Q_Pedidos->Eof(); Q_Pedidos->Next()) {
      sel.Adiciona(Q_Pedidos->FieldByName("SEQUENCIAL_PEDIDO").AsFloat(), Marchant());
    }
    Q_Pedidos->First();
  }
  // Asked first, as for ">"; on a shown load list that was not chosen and holds no order,
  // nothing joins, so nobody is asked.
  const bool mostrado = Q_Pedido_Romaneio->Active();
  novo_romaneio_ = TNovoRomaneio{};
  std::vector<double> pedidos;
  if (!mostrado) {
    if (sel.marchant.size() > 1 && sel.comuns.empty()) Recusa(kUmRomaneioPorMarchant);
    if (!sel.marchant.empty() && !sel.comuns.empty())
      MessageDlg(AvisoMarchant(sel.texto_marchant), mtInformation, {mbOK});
    sequencial_romaneio.clear();
    DefineRomaneio();
    pedidos = sel.comuns.empty() ? sel.marchant : sel.comuns;
  } else {
    RecusaMarchantNoRomaneio(*Q_Pedido_Romaneio, sel);
    if (existe_romaneio || !Q_Pedido_Romaneio->IsEmpty()) pedidos = sel.comuns;
  }
  ConfirmaClientes(pedidos);
  Altera([&] {
    DefineOuConfereRomaneio();
    if (!mostrado) {
      GroupBox2->Caption = " Romaneio Número - " + sequencial_romaneio;
      ordem_carregamento = OrdemCarregamento();
      sequencialPedidosIncluir.clear();
      int k = 0;
      for (double id : pedidos) {
        clausula_in += (clausula_in.empty() ? "" : ",") + NumeroSql(id);
        sequencialPedidosIncluir.push_back(id);
        AtualizaOrdemCarregamento(id, ++k);
      }
      count = static_cast<int>(pedidos.size());
      IncluiPedidosRomaneio(count, sequencialPedidosIncluir, sequencial_romaneio);
      ReabrePedidos();
      AtualizaRomaneio();
      if (!existe_romaneio) NumeraPelaPosicao(false);
    } else {
      ordem_carregamento = OrdemCarregamento();
      clausula_in.clear();
      // The load list's last order in its display order (loading order 0 and Null last) gives
      // the next loading order; each order joins before the next is numbered.
      rtl::Unowned<data::TQuery> ultima = Consulta(
          "SELECT /*PRG# 0231*/ COUNT(1) PEDIDOS,\n"
          "       DECODE(SUM(DECODE(NVL(ORDEM_CARREGAMENTO, 0), 0, 1, 0)), 0, MAX(ORDEM_CARREGAMENTO), 0)"
          " ORDEM_CARREGAMENTO\n"
          "  FROM TORVA_VEN.PEDIDO\n"
          " WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO\n"
          "   AND CODIGO_EMPRESA = :CODIGO_EMPRESA");
      for (double id : sel.comuns) {
        if (existe_romaneio) {
          AtualizaOrdemCarregamento(id, ordem_carregamento + 1);
          IncluiPedidosRomaneio(1, {id}, sequencial_romaneio);
        } else {
          ultima->Close();
          ultima->ParamByName("ROMANEIO").SetAsString(sequencial_romaneio);
          ultima->ParamByName("CODIGO_EMPRESA").SetValue(Lista().Empresa());
          ultima->Open();
          if (ultima->FieldByName("PEDIDOS").AsInteger() > 0) {
            AtualizaOrdemCarregamento(id, ultima->FieldByName("ORDEM_CARREGAMENTO").AsInteger() + 1);
            IncluiPedidosRomaneio(1, {id}, sequencial_romaneio);
          }
        }
        ++ordem_carregamento;
      }
      Q_Pedidos->Close();
      ParametrosFiltro();
      Q_Pedidos->ParamByName("DATA_FINAL").SetAsDate(Lista().DataFinal());
      Q_Pedidos->Open();
      AtualizaRomaneio();
    }
    TotaisRomaneio();
    B_Sair->SetEnabled(false);
    b_enviar->SetEnabled(true);
  });
}

}  // namespace orv::release
