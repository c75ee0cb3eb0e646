// The load-list form of companies that load by loading order: its show and its add steps; the
// rest is the other form's (U_AdicionaPedidoRomaneio*.cpp), by Carregamento().

#include "release/U_AdicionaPedidoRomaneioCarregamento.h"

#include "platform/rtl/format.h"
#include "release/U_AdicionaPedidoRomaneio_Interno.h"

namespace orv::release {

TF_AdicionaPedidoRomaneioCarregamento* F_AdicionaPedidoRomaneioCarregamento = nullptr;

using namespace orv::ui;
using romaneio::kSelecionePedidos;
using romaneio::kUmRomaneioPorMarchant;

namespace {

// A comma-separated id list in parts of at most 1000 ids (Oracle's limit of an IN list).
std::vector<std::string> PartesLista(const std::string& lista) {
  std::vector<std::string> partes;
  std::size_t inicio = 0;
  int n = 0;
  std::string parte;
  while (inicio < lista.size()) {
    const std::size_t fim = std::min(lista.find(',', inicio), lista.size());
    parte += (parte.empty() ? "" : ",") + lista.substr(inicio, fim - inicio);
    if (++n == 1000) {
      partes.push_back(std::move(parte));
      parte.clear();
      n = 0;
    }
    inicio = fim + 1;
  }
  if (!parte.empty()) partes.push_back(std::move(parte));
  return partes;
}

// An order joins the add step into a new or chosen load list: numbered next (a chosen load
// list's loading order written now), listed for the step's writes and counted.
void JuntaAoPasso(TF_AdicionaPedidoRomaneioCarregamento& f, double id) {
  if (f.existe_romaneio) f.AtualizaOrdemCarregamento(id, f.ordem_carregamento + 1);
  f.clausula_in += (f.clausula_in.empty() ? "" : ",") + NumeroSql(id);
  ++f.ordem_carregamento;
  ++f.count;
  f.sequencialPedidosIncluir.push_back(id);
}

}  // namespace

TF_AdicionaPedidoRomaneioCarregamento::TF_AdicionaPedidoRomaneioCarregamento(TComponent* owner)
    : TF_AdicionaPedidoRomaneioBase(owner, true) {
  SetName("F_AdicionaPedidoRomaneioCarregamento");
  Caption = "-";
  OnCreate = [this](TObject* s) {
    FormCreate(s);
    vFiltro_digitacao_pedido = "R";
  };
  OnShow = [this](TObject* s) { FormShow(s); };
  b_Adiciona->OnClick = [this](TObject* s) { b_AdicionaClick(s); };
  DBGrid1->OnDblClick = [this](TObject* s) { b_AdicionaClick(s); };
  b_Adiciona_Todos->OnClick = [this](TObject* s) { b_Adiciona_TodosClick(s); };
}

TF_AdicionaPedidoRomaneioCarregamento::~TF_AdicionaPedidoRomaneioCarregamento() {
  if (F_AdicionaPedidoRomaneioCarregamento == this) F_AdicionaPedidoRomaneioCarregamento = nullptr;
}

void TF_AdicionaPedidoRomaneioCarregamento::FormShow(TObject*) {
  existe_romaneio = false;
  FIsEquipe = vFiltro_digitacao_pedido != "R";
  FIsRegiao = !FIsEquipe;
  AbrePedidosFonte();
  FSQLRomaneio = Q_Pedidos->SQL().Text();
  HabilitaBotaoRomaneio();
  for (TControl* c : std::initializer_list<TControl*>{EDT_DataInicial, EDT_DataFinal, B_Filtrar})
    c->SetEnabled(CHK_FiltroData->Checked());
}

void TF_AdicionaPedidoRomaneioCarregamento::ValidaObjetoCustoRomaneio(const std::string& pedidos, double romaneio) {
  // The load list's cost object: the new one's as DefineRomaneio took it, else as stored.
  rtl::Variant objeto;
  if (romaneio == 0) {
    if (!novo_romaneio_.ObjetoCusto.empty()) objeto = rtl::StrToFloat(novo_romaneio_.ObjetoCusto);
  } else {
    rtl::Unowned<data::TQuery> r = Consulta(
        "SELECT R.CODIGO_OBJETO_CUSTO FROM TORVA_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
    r->ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
    r->Open();
    if (!r->IsEmpty()) objeto = r->FieldByName("CODIGO_OBJETO_CUSTO").Value();
  }
  for (const std::string& parte : PartesLista(pedidos)) {
    rtl::Unowned<data::TQuery> q = Consulta(
        "SELECT P.SEQUENCIAL_PEDIDO\n"
        "  FROM TORVA_VEN.PEDIDO P, TORVA_VEN.CATEGORIA_PEDIDO C\n"
        " WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO\n"
        "   AND P.SEQUENCIAL_PEDIDO IN (" + parte + ")\n"
        "   AND NVL(C.CODIGO_OBJETO_CUSTO, 0) <> NVL(:CODIGO_OBJETO_CUSTO, 0)");
    q->ParamByName("CODIGO_OBJETO_CUSTO").SetValue(objeto);
    q->ParamByName("CODIGO_OBJETO_CUSTO").DataType = data::ftFloat;
    q->Open();
    if (!q->IsEmpty())
      Recusa("A categoria do pedido (" + NumeroSql(q->FieldByName("SEQUENCIAL_PEDIDO").AsFloat()) +
             ") não possui o mesmo objeto de custo do romaneio!");
  }
}

void TF_AdicionaPedidoRomaneioCarregamento::IncluiPedidosRomaneio(int qtde, const std::vector<double>& ids,
                                                                  const std::string& romaneio, int ordem_pedidos) {
  rtl::Unowned<data::TQuery> inclui = Consulta(
      "update /*PRG# 0231*/ torva_ven.pedido set sequencial_romaneio = :sequencial_romaneio,\n"
      "       usuario_inclusao_romaneio = :usuario_inclusao_romaneio,\n"
      "       data_inclusao_romaneio = :data_inclusao_romaneio,\n"
      "       ordem_carregamento = :ordem_carregamento\n"
      " where sequencial_pedido = :sequencial_pedido");
  for (int i = 0; i < qtde && i < static_cast<int>(ids.size()); ++i) {
    const double id = ids[static_cast<std::size_t>(i)];
    const TInclusaoPedido* confirmado = Confirmado(id);
    if (confirmado == nullptr) continue;
    inclui->ParamByName("sequencial_romaneio").SetAsString(romaneio);
    inclui->ParamByName("usuario_inclusao_romaneio").SetAsString(confirmado->Usuario);
    inclui->ParamByName("data_inclusao_romaneio").SetAsDateTime(confirmado->Data);
    inclui->ParamByName("ordem_carregamento").SetAsInteger(ordem_pedidos);
    inclui->ParamByName("sequencial_pedido").SetAsFloat(id);
    Executa(*inclui);
  }
}

void TF_AdicionaPedidoRomaneioCarregamento::b_AdicionaClick(TObject*) {
  clausula_in.clear();
  count = 0;
  if (DBGrid1->SelectedRows().Count() == 0) Recusa(kSelecionePedidos);
  int marchant = 0;
  std::vector<double> pedidos;
  {
    const data::TBookmark atual = Q_Pedidos->GetBookmark();
    PercorreSelecionados([&] {
      pedidos.push_back(Q_Pedidos->FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
      if (Marchant()) ++marchant;
    });
    Q_Pedidos->GotoBookmark(atual);
  }
  const int todos = static_cast<int>(pedidos.size());
  if (marchant > 1 || (marchant == 1 && todos > 1)) Recusa(kUmRomaneioPorMarchant);
  // The user is asked everything first (the load list, the cost object, each client's check);
  // then the step writes, holding the database only while it writes.
  const bool novo = !Q_Pedido_Romaneio->Active();
  novo_romaneio_ = TNovoRomaneio{};
  if (novo) {
    sequencial_romaneio.clear();
    DefineRomaneio();
  } else if (!Q_Pedido_Romaneio->IsEmpty() && Q_Pedido_Romaneio->FieldByName("MARCHANT").AsFloat() > 0 &&
             Q_Pedidos->FieldByName("COMPOSICAO").AsString() == "R") {
    MessageDlg("O Romaneio já possui um represente Marchant. Crie um novo Romaneio!! ", mtInformation, {mbOK});
    rtl::Abort();
  }
  std::string lista;
  for (double id : pedidos) lista += (lista.empty() ? "" : ",") + NumeroSql(id);
  ValidaObjetoCustoRomaneio(lista, novo_romaneio_.Cria ? 0 : rtl::StrToFloat(sequencial_romaneio));
  ConfirmaClientes(pedidos);
  Altera([&] {
    DefineOuConfereRomaneio();
    if (novo) GroupBox2->Caption = " Romaneio Número - " + sequencial_romaneio;
    ordem_carregamento = OrdemCarregamento();
    clausula_in.clear();
    sequencialPedidosIncluir.clear();
    for (double id : pedidos) JuntaAoPasso(*this, id);
    // Every order of the step takes the same loading order.
    IncluiPedidosRomaneio(count, sequencialPedidosIncluir, sequencial_romaneio, ordem_carregamento);
    ReabrePedidos();
    AtualizaRomaneio();
    if (!existe_romaneio) {
      if (novo) {
        NumeraPelaPosicao(false);
      } else {
        const int linhas = Q_Pedido_Romaneio->RecordCount();
        for (const std::string& parte : PartesLista(clausula_in)) {
          rtl::Unowned<data::TQuery> q = Consulta("update /*PRG# 6544*/ torva_ven.pedido set ordem_carregamento = :ordem\n"
                                                  "where sequencial_pedido in (" + parte + ")");
          q->ParamByName("ordem").SetAsInteger(linhas);
          Executa(*q);
        }
        AtualizaRomaneio();
        Q_Pedido_Romaneio->Last();
      }
    }
    TotaisRomaneio();
    B_Sair->SetEnabled(false);
    b_enviar->SetEnabled(true);
    AtualizaRomaneio();
  });
}

void TF_AdicionaPedidoRomaneioCarregamento::b_Adiciona_TodosClick(TObject*) {
  if (!Q_Pedidos->Active() || Q_Pedidos->IsEmpty()) return;
  if (Q_Pedidos->FieldByName("QTDE_MARCHANT").AsFloat() > 1) Recusa(kUmRomaneioPorMarchant);
  clausula_in.clear();
  count = 0;
  ReabrePedidos();
  std::vector<double> pedidos;
  {
    ControlesSuspensos suspensos(*Q_Pedidos);
    for (Q_Pedidos->First(); !Q_Pedidos->Eof(); Q_Pedidos->Next()) {
      DBGrid1->SelectedRows().SetCurrentRowSelected(true);
      pedidos.push_back(Q_Pedidos->FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
    }
    Q_Pedidos->First();
  }
  // Asked first, as for ">": on a shown load list each order is checked alone, in turn, and
  // on one that was not chosen and holds no order nothing joins, so nobody is asked.
  const bool mostrado = Q_Pedido_Romaneio->Active();
  novo_romaneio_ = TNovoRomaneio{};
  std::vector<double> juntam = pedidos;
  if (!mostrado) {
    sequencial_romaneio.clear();
    DefineRomaneio();
    std::string lista;
    for (double id : pedidos) lista += (lista.empty() ? "" : ",") + NumeroSql(id);
    ValidaObjetoCustoRomaneio(lista, novo_romaneio_.Cria ? 0 : rtl::StrToFloat(sequencial_romaneio));
  } else if (existe_romaneio || !Q_Pedido_Romaneio->IsEmpty()) {
    for (double id : pedidos) ValidaObjetoCustoRomaneio(NumeroSql(id), rtl::StrToFloat(sequencial_romaneio));
  } else {
    juntam.clear();
  }
  ConfirmaClientes(juntam);
  Altera([&] {
    DefineOuConfereRomaneio();
    if (!mostrado) {
      GroupBox2->Caption = " Romaneio Número - " + sequencial_romaneio;
      ordem_carregamento = OrdemCarregamento();
      sequencialPedidosIncluir.clear();
      for (double id : pedidos) JuntaAoPasso(*this, id);
      IncluiPedidosRomaneio(count, sequencialPedidosIncluir, sequencial_romaneio, ordem_carregamento);
      ReabrePedidos();
      AtualizaRomaneio();
      if (!existe_romaneio) NumeraPelaPosicao(false);
    } else {
      ordem_carregamento = OrdemCarregamento();
      // Each order joins alone. The load list's last order (in its display order, a Null
      // loading order last) gives the next loading order.
      rtl::Unowned<data::TQuery> ultima = Consulta(
          "SELECT /*PRG# 6544*/ MAX(SEQUENCIAL_ROMANEIO) SEQUENCIAL_ROMANEIO,\n"
          "       DECODE(COUNT(1) - COUNT(ORDEM_CARREGAMENTO), 0, MAX(ORDEM_CARREGAMENTO), 0) ORDEM_CARREGAMENTO\n"
          "  FROM TORVA_VEN.PEDIDO\n"
          " WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO\n"
          "   AND CODIGO_EMPRESA = :CODIGO_EMPRESA");
      for (double id : pedidos) {
        ultima->Close();
        ultima->ParamByName("ROMANEIO").SetAsString(sequencial_romaneio);
        ultima->ParamByName("CODIGO_EMPRESA").SetValue(Lista().Empresa());
        ultima->Open();
        clausula_in = NumeroSql(id);
        if (existe_romaneio) {
          const std::string romaneio = sequencial_romaneio.empty()
                                           ? ultima->FieldByName("SEQUENCIAL_ROMANEIO").AsString()
                                           : sequencial_romaneio;
          IncluiPedidosRomaneio(1, {id}, romaneio, ordem_carregamento + 1);
        } else if (!ultima->FieldByName("SEQUENCIAL_ROMANEIO").IsNull()) {
          IncluiPedidosRomaneio(1, {id}, ultima->FieldByName("SEQUENCIAL_ROMANEIO").AsString(),
                                ultima->FieldByName("ORDEM_CARREGAMENTO").AsInteger() + 1);
        }
        ++ordem_carregamento;
      }
      ReabrePedidos();
      AtualizaRomaneio();
    }
    TotaisRomaneio();
    B_Sair->SetEnabled(false);
    b_enviar->SetEnabled(true);
  });
}

}  // namespace orv::release
