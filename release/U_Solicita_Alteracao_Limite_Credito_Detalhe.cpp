#include "release/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"

#include "framework/U_DataModule_Library.h"
#include "release/U_Solicita_Alteracao_Limite_Credito.h"

namespace orv::release {

TF_Solicita_Alteracao_Limite_Credito_Detalhe* F_Solicita_Alteracao_Limite_Credito_Detalhe = nullptr;

using namespace orv::ui;

namespace {

const char* const kSqlSituacaoCliente =
    "SELECT /*PRG# 9086*/ Y.*,\n"
    "       NVL(Y.VALOR_CREDITO_TOTAL, 0) + Y.VALOR_TOLERANCIA_CTG - NVL(Y.VALOR_DEBITO_FINANCEIRO, 0)"
    " - NVL(Y.VALOR_DEBITO_PED_EXIBICAO, 0) VALOR_DISPONIVEL_EXIBICAO\n"
    "  FROM (SELECT S.DESCRICAO DESCRICAO_SITUACAO, C.CGC_MATRIZ,\n"
    "               NVL(C.LIMITE_PEDIDO, 0) VALOR_LIMITE_PEDIDO,\n"
    "               NVL((SELECT M.LIMITE_PEDIDO FROM TORVA_FIN.CLIENTE M\n"
    "                     WHERE M.CGC = C.CGC_MATRIZ AND ROWNUM <= 1), 0) VALOR_LIMITE_PEDIDO_REDE,\n"
    "               TORVA_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE) VALOR_CREDITO_TOTAL,\n"
    "               NVL(C.LIMITE_CREDITO, 0) * NVL((SELECT CP.TOLERANCIA / 100 FROM TORVA_VEN.CATEGORIA_PEDIDO CP\n"
    "                     WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO), 0)"
    " VALOR_TOLERANCIA_CTG,\n"
    "               TORVA_FIN.PKG_CLIENTE.VALOR_DEBITO(C.CODIGO_CLIENTE) VALOR_DEBITO_FINANCEIRO,\n"
    "               TORVA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(C.CODIGO_CLIENTE, 0, 0) VALOR_DEBITO_PED_EXIBICAO\n"
    "          FROM TORVA_FIN.CLIENTE C, TORVA_FIN.SITUACAO_CLIENTE S\n"
    "         WHERE C.SEQUENCIAL_SITUACAO_CLIENTE = S.SEQUENCIAL_SITUACAO_CLIENTE(+)\n"
    "           AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE) Y";

const char* const kValores[] = {"VALOR_LIMITE_PEDIDO",     "VALOR_LIMITE_PEDIDO_REDE",  "VALOR_CREDITO_TOTAL",
                                "VALOR_TOLERANCIA_CTG",    "VALOR_DEBITO_FINANCEIRO",   "VALOR_DEBITO_PED_EXIBICAO",
                                "VALOR_DISPONIVEL_EXIBICAO"};

data::TDataSource* FonteDaLista(TComponent* owner) {
  auto* lista = dynamic_cast<framework::TF_EntryGrid5*>(owner);
  return lista != nullptr ? lista->DS_MainTable : nullptr;
}

}  // namespace

TF_Solicita_Alteracao_Limite_Credito_Detalhe::TF_Solicita_Alteracao_Limite_Credito_Detalhe(TComponent* owner)
    : TF_DetailGrid5(owner) {
  SetName("F_Solicita_Alteracao_Limite_Credito_Detalhe");
  Caption = "Detalhes Solicitação de Limite de Crédito";
  Width = 760;
  Height = 470;
  data::TDataSource* fonte = FonteDaLista(owner);
  Q_Situacao_Cliente = framework::CriaConsulta(this, "Q_Situacao_Cliente", kSqlSituacaoCliente);
  for (const char* campo : kValores) {
    std::unique_ptr<data::TField> f = data::CreateField(data::ftFloat);
    f->FieldName = campo;
    f->SetDisplayFormat("#,###,###,##0.00");
    Q_Situacao_Cliente->AddField(std::move(f));
  }
  DS_Situacao_Cliente = Create<data::TDataSource>(this, "DS_Situacao_Cliente");
  DS_Situacao_Cliente->SetDataSet(Q_Situacao_Cliente);

  auto grupo = [this](const char* nome, const char* legenda, TAlign align) {
    auto* g = Create<TGroupBox>(this, nome, this);
    g->Caption = legenda;
    g->Align = align;
    return g;
  };
  auto rotulo = [this](const char* nome, const char* texto, TWinControl* painel) {
    auto* l = Create<TLabel>(this, nome, painel);
    l->Caption = texto;
    return l;
  };
  auto texto = [this](const char* nome, data::TDataSource* origem, const char* campo, TWinControl* painel) {
    auto* t = Create<TDBText>(this, nome, painel);
    t->SetDataSource(origem);
    t->SetDataField(campo);
    return t;
  };

  GBX_Cliente = grupo("GBX_Cliente", "Cliente", alTop);
  LBL_Codigo = rotulo("LBL_Codigo", "Código", GBX_Cliente);
  DBE_Codigo = Create<TDBEdit>(this, "DBE_Codigo", GBX_Cliente);
  DBE_Codigo->TabStop = true;
  DBE_Codigo->SetDataSource(fonte);
  DBE_Codigo->SetDataField("CODIGO_CLIENTE");
  B_ProcuraCliente = Create<TSpeedButton>(this, "B_ProcuraCliente", GBX_Cliente);
  B_ProcuraCliente->Hint = "Pesquisa Clientes";
  LBL_CNPJ = rotulo("LBL_CNPJ", "CNPJ ", GBX_Cliente);
  DBT_CNPJ = texto("DBT_CNPJ", fonte, "CGC", GBX_Cliente);
  LBL_RazaoSocial = rotulo("LBL_RazaoSocial", "Razão Social ", GBX_Cliente);
  DBT_RazaoSocial = texto("DBT_RazaoSocial", fonte, "RAZAO_SOCIAL", GBX_Cliente);
  LBL_NomeFantasia = rotulo("LBL_NomeFantasia", "Nome Fantasia ", GBX_Cliente);
  DBT_NomeFantasia = texto("DBT_NomeFantasia", fonte, "NOME_FANTAZIA", GBX_Cliente);

  GBX_Solicitacao = grupo("GBX_Solicitacao", "Solicitação", alTop);
  LBL_LimiteSolicitado = rotulo("LBL_LimiteSolicitado", "Limite Solicitado", GBX_Solicitacao);
  DBE_LimiteSolicitado = Create<TDBEdit>(this, "DBE_LimiteSolicitado", GBX_Solicitacao);
  DBE_LimiteSolicitado->TabStop = true;
  DBE_LimiteSolicitado->SetDataSource(fonte);
  DBE_LimiteSolicitado->SetDataField("VALOR_SOLICITADO");
  LBL_Motivo = rotulo("LBL_Motivo", "Motivo", GBX_Solicitacao);
  DBM_Motivo = Create<TDBMemo>(this, "DBM_Motivo", GBX_Solicitacao);
  DBM_Motivo->TabStop = true;
  DBM_Motivo->MaxLength = 128;
  DBM_Motivo->SetDataSource(fonte);
  DBM_Motivo->SetDataField("MOTIVO");

  GBX_SituacaoCliente = grupo("GBX_SituacaoCliente", "Situação do Cliente", alLeft);
  GBX_SituacaoCliente->TabStop = true;
  LBL_ColunaCliente = rotulo("LBL_ColunaCliente", "Cliente", GBX_SituacaoCliente);
  LBL_ColunaRede = rotulo("LBL_ColunaRede", "Rede", GBX_SituacaoCliente);
  struct Linha {
    const char* rotulo_nome;
    const char* rotulo;
    TLabel** label;
    const char* nome_c;
    const char* campo_c;
    TDBText** c;
    const char* nome_r;
    const char* campo_r;
    TDBText** r;
    bool vermelho;
  };
  // From "Limite Crédito" down the network column repeats the client's own figures.
  const Linha linhas[] = {
      {"LBL_LimitePedido", "Limite p/ Pedido", &LBL_LimitePedido, "dbLimitePedidoC", "VALOR_LIMITE_PEDIDO",
       &dbLimitePedidoC, "dbLimitePedidoR", "VALOR_LIMITE_PEDIDO_REDE", &dbLimitePedidoR, false},
      {"LBL_LimiteCredito", "Limite Crédito", &LBL_LimiteCredito, "dbLimiteCreditoC", "VALOR_CREDITO_TOTAL",
       &dbLimiteCreditoC, "dbLimiteCreditoR", "VALOR_CREDITO_TOTAL", &dbLimiteCreditoR, false},
      {"LBL_Tolerancia", "Tolerância Categ.", &LBL_Tolerancia, "dbTolLimiteCreditoC", "VALOR_TOLERANCIA_CTG",
       &dbTolLimiteCreditoC, "dbTolLimiteCreditoR", "VALOR_TOLERANCIA_CTG", &dbTolLimiteCreditoR, false},
      {"LBL_Debito", "Débito", &LBL_Debito, "dbDebitoC", "VALOR_DEBITO_FINANCEIRO", &dbDebitoC, "dbDebitoR",
       "VALOR_DEBITO_FINANCEIRO", &dbDebitoR, true},
      {"LBL_PedidosPendentes", "Pedidos Pendentes", &LBL_PedidosPendentes, "dbPedPendenteC",
       "VALOR_DEBITO_PED_EXIBICAO", &dbPedPendenteC, "dbPedPendenteR", "VALOR_DEBITO_PED_EXIBICAO", &dbPedPendenteR,
       true},
      {"LBL_Saldo", "Saldo", &LBL_Saldo, "dbSaldoC", "VALOR_DISPONIVEL_EXIBICAO", &dbSaldoC, "dbSaldoR",
       "VALOR_DISPONIVEL_EXIBICAO", &dbSaldoR, false},
  };
  for (const Linha& l : linhas) {
    *l.label = rotulo(l.rotulo_nome, l.rotulo, GBX_SituacaoCliente);
    *l.c = texto(l.nome_c, DS_Situacao_Cliente, l.campo_c, GBX_SituacaoCliente);
    *l.r = texto(l.nome_r, DS_Situacao_Cliente, l.campo_r, GBX_SituacaoCliente);
    if (l.vermelho) (*l.c)->Font.Color = (*l.r)->Font.Color = clRed;
  }
  DBT_DescricaoSituacao = texto("DBT_DescricaoSituacao", DS_Situacao_Cliente, "DESCRICAO_SITUACAO", GBX_SituacaoCliente);

  GBX_EstaSolicitacao = grupo("GBX_EstaSolicitacao", "Esta Solicitação", alClient);
  LBL_Situacao = rotulo("LBL_Situacao", "Situação", GBX_EstaSolicitacao);
  DBT_Situacao = texto("DBT_Situacao", fonte, "INFO_SITUACAO", GBX_EstaSolicitacao);
  LBL_SolicitadoPor = rotulo("LBL_SolicitadoPor", "Solicitado Por", GBX_EstaSolicitacao);
  DBT_Usuario = texto("DBT_Usuario", fonte, "USUARIO", GBX_EstaSolicitacao);
  DBT_DataSituacao = texto("DBT_DataSituacao", fonte, "DATA_SITUACAO", GBX_EstaSolicitacao);
  LBL_AprovadoPor = rotulo("LBL_AprovadoPor", "Aprovado Por", GBX_EstaSolicitacao);
  DBT_UsuarioAprovacao = texto("DBT_UsuarioAprovacao", fonte, "USUARIO_APROVACAO", GBX_EstaSolicitacao);
  LBL_Origem = rotulo("LBL_Origem", "Origem", GBX_EstaSolicitacao);
  DBT_Origem = texto("DBT_Origem", fonte, "ORIGEM_SOLICITACAO", GBX_EstaSolicitacao);

  SetActiveControl(DBE_Codigo);
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  DBE_Codigo->OnExit = [this](TObject* s) { DBE_CodigoExit(s); };
  B_ProcuraCliente->OnClick = [this](TObject* s) { B_ProcuraClienteClick(s); };
}

TF_Solicita_Alteracao_Limite_Credito_Detalhe::~TF_Solicita_Alteracao_Limite_Credito_Detalhe() {
  if (F_Solicita_Alteracao_Limite_Credito_Detalhe == this) F_Solicita_Alteracao_Limite_Credito_Detalhe = nullptr;
}

TF_Solicita_Alteracao_Limite_Credito& TF_Solicita_Alteracao_Limite_Credito_Detalhe::Lista() const {
  auto* lista = dynamic_cast<TF_Solicita_Alteracao_Limite_Credito*>(Owner());
  if (lista == nullptr) throw rtl::Exception("The credit request form belongs to no request list");
  return *lista;
}

data::TQuery& TF_Solicita_Alteracao_Limite_Credito_Detalhe::Solicitacao() const {
  return MainTable ? *MainTable : *Lista().MainTable;
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  data::TQuery& s = Solicitacao();
  Q_Situacao_Cliente->Close();
  ConfiguraTipoPessoa(s.FieldByName("TIPO_PESSOA").AsString());
  if (s.State() == data::dsEdit) {
    if (GBX_SituacaoCliente->Showing() && GBX_SituacaoCliente->CanFocus()) GBX_SituacaoCliente->SetFocus();
    DBE_Codigo->SetEnabled(false);
    B_ProcuraCliente->SetEnabled(false);
    B_Novo->SetEnabled(false);
    Novo1->Enabled = false;
    if (s.FieldByName("SITUACAO").AsString() == "A") {
      DBE_LimiteSolicitado->SetEnabled(false);
      DBM_Motivo->SetEnabled(false);
      B_Grava->SetEnabled(false);
      Grava1->Enabled = false;
    }
  }
  Q_Situacao_Cliente->ParamByName("CODIGO_CLIENTE").SetValue(s.FieldByName("CODIGO_CLIENTE").Value());
  Q_Situacao_Cliente->Open();
  DBT_Situacao->Font.Color = s.FieldByName("INFO_SITUACAO").AsString() == "Pendente" ? clRed : clNavy;
  ExibeColunaRede();
  if (DBE_Codigo->Enabled() && DBE_Codigo->Showing() && DBE_Codigo->CanFocus()) DBE_Codigo->SetFocus();
  ConfiguraMascaraValorSolicitado();
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::FormClose(TObject* Sender, TCloseAction& Action) {
  TF_DetailGrid5::FormClose(Sender, Action);
  DBE_Codigo->SetEnabled(true);
  B_ProcuraCliente->SetEnabled(true);
  B_ProcuraCliente->SetVisible(true);
  B_Novo->SetEnabled(true);
  Novo1->Enabled = true;
  DBE_LimiteSolicitado->SetEnabled(true);
  DBM_Motivo->SetEnabled(true);
  B_Grava->SetEnabled(true);
  Grava1->Enabled = true;
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::ConfiguraTipoPessoa(const std::string& tipo_pessoa) {
  if (tipo_pessoa == "F") ConfiguraDocumento("CPF ", "Nome ", "999.999.999-99;0;_");
  else if (tipo_pessoa == "J") ConfiguraDocumento("CNPJ ", "Razão Social ", "99.999.999/9999-99;0;_");
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::ConfiguraDocumento(const std::string& documento,
                                                                      const std::string& nome,
                                                                      const std::string& mascara) {
  LBL_CNPJ->Caption = documento;
  if (data::TField* cgc = Solicitacao().FindField("CGC")) cgc->EditMask = mascara;
  LBL_RazaoSocial->Caption = nome;
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::ExibeColunaRede() {
  const bool rede = Q_Situacao_Cliente->Active() && !Q_Situacao_Cliente->IsEmpty() &&
                    !Q_Situacao_Cliente->FieldByName("CGC_MATRIZ").IsNull();
  for (TDBText* t : {dbLimitePedidoR, dbLimiteCreditoR, dbTolLimiteCreditoR, dbDebitoR, dbPedPendenteR, dbSaldoR})
    t->SetVisible(rede);
  LBL_ColunaRede->SetVisible(rede);
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::ConfiguraMascaraValorSolicitado() {
  data::TField& valor = Solicitacao().FieldByName("VALOR_SOLICITADO");
  valor.SetDisplayFormat("###,###,##0.00");
  if (valor.IsNull() && Solicitacao().State() == data::dsInsert) valor.SetAsFloat(0);
  DBE_LimiteSolicitado->Reset();
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::DBE_CodigoExit(TObject*) {
  data::TQuery& s = Solicitacao();
  rtl::Unowned<data::TQuery> q = framework::DataModule_Library->NovaQuery();
  q->SQL().SetText(
      "SELECT C.CODIGO_CLIENTE, C.CGC, C.RAZAO_SOCIAL, C.NOME_FANTAZIA, C.TIPO_PESSOA FROM TORVA_FIN.CLIENTE C"
      " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE");
  q->ParamByName("CODIGO_CLIENTE").SetValue(s.FieldByName("CODIGO_CLIENTE").Value());
  q->Open();
  for (const char* campo : {"CGC", "RAZAO_SOCIAL", "NOME_FANTAZIA"})
    s.FieldByName(campo).SetAsString(q->IsEmpty() ? std::string() : q->FieldByName(campo).AsString());
  ConfiguraTipoPessoa(q->IsEmpty() ? std::string() : q->FieldByName("TIPO_PESSOA").AsString());
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::B_ProcuraClienteClick(TObject*) {
  if (DBE_Codigo->Enabled() && DBE_Codigo->Showing() && DBE_Codigo->CanFocus()) DBE_Codigo->SetFocus();
  const rtl::Variant codigo = PesquisaClienteCredito();
  if (codigo.IsNull() || codigo.IsEmpty()) return;
  Solicitacao().FieldByName("CODIGO_CLIENTE").SetValue(codigo);
  DBE_CodigoExit(DBE_Codigo);
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::DadosCliente(double ACodigoCliente, const std::string& AOrigem) {
  TF_Solicita_Alteracao_Limite_Credito& lista = Lista();
  // The right that the shown list checks applies on this road too.
  if (!lista.PermiteSolicitarCredito()) return;
  MainTable = lista.MainTable;
  MainTable->Close();
  MainTable->Open();
  MainTable->Insert();
  MainTable->FieldByName("CODIGO_CLIENTE").SetAsFloat(ACodigoCliente);
  MainTable->FieldByName("ORIGEM").SetAsString(AOrigem);
  DBE_CodigoExit(DBE_Codigo);
  B_Novo->SetEnabled(false);
  DBE_Codigo->SetEnabled(false);
  B_ProcuraCliente->SetEnabled(false);
  Novo1->Enabled = false;
  ShowModal();
}

}  // namespace orv::release
