#include "release/U_LiberacaoPreco.h"

#include <cmath>

#include "framework/U_DataModule_Library.h"
#include "framework/U_RotinasGerais.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "release/ConsultasLiberacao.h"
#include "release/FaixasLiberacao.h"
#include "release/U_LiberacaoPrecoDetalhe.h"
#include "release/U_LiberacaoPrecoProduto.h"

namespace orv::release {

TF_LiberacaoPreco* F_LiberacaoPreco = nullptr;

using namespace orv::ui;

namespace {

// The eight tables of a release and their joins; the caller adds its own conditions.
const char* const kTabelasLiberacao =
    "  FROM TORVA_VEN.LIBERACAO_PRECO L, TORVA_VEN.TABELA_PRECO T, TORVA_FIN.CLIENTE C,\n"
    "       TORVA_FIN.REPRESENTANTE R, TORVA_VEN.ENTIDADE EC, TORVA_VEN.ENTIDADE ER,\n"
    "       TORVA_VEN.PRODUTO P, TORVA_VEN.CONDICAO_PAGAMENTO CP\n"
    " WHERE L.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
    "   AND L.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE\n"
    "   AND C.ID_ENTIDADE = EC.ID_ENTIDADE\n"
    "   AND R.ID_ENTIDADE = ER.ID_ENTIDADE\n"
    "   AND L.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO\n"
    "   AND L.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO(+)\n"
    "   AND L.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n";

// The newest first; the order stands at the outer level (with the markers of the filter and
// the title sort), where the database keeps it.
const std::string kSqlLiberacoes = std::string(
    "SELECT /*PRG#295*/ * FROM(\n"
    "SELECT L.ID_LIBERACAO_PRECO, L.CODIGO_EMPRESA,\n"
    "       L.CODIGO_CLIENTE, EC.CODIGO_ENTIDADE CODIGO_ENTIDADE_CLIENTE, EC.CPF_CNPJ CGC_CLIENTE,\n"
    "       EC.FANTASIA \"Cliente\", EC.NOME RAZAO_SOCIAL_CLIENTE,\n"
    "       L.CODIGO_REPRESENTANTE, ER.CODIGO_ENTIDADE CODIGO_ENTIDADE_REPRESENTANTE,\n"
    "       ER.NOME RAZAO_SOCIAL_REPRESENTANTE, ER.FANTASIA \"Representante\",\n"
    "       L.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA \"Número Tabela\", T.DESCRICAO \"Tabela Preço\",\n"
    "       NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA,\n"
    "       L.SEQUENCIAL_CONDICAO_PAGAMENTO, CP.CODIGO_CONDICAO_PAGAMENTO,\n"
    "       CP.DESCRICAO \"Condição Pagamento\",\n"
    "       L.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO \"Produto\",\n"
    "       L.DATA_VENCIMENTO \"Data\", L.PRECO_ANTERIOR \"Preço Anterior\",\n"
    "       L.PRECO_LIBERADO \"Preço Liberado\",\n"
    "       L.PRECO_CUSTO_ANTERIOR, L.PRECO_CUSTO_LIBERADO, L.ALTERA_PRECO_CUSTO,\n"
    "       L.COMISSAO, L.ALTERA_COMISSAO, NVL(L.VENDA_LIBERADA, 1) VENDA_LIBERADA,\n"
    "       L.LIBERADO_PRECO_FORA_ALCADA, L.PESO_MINIMO_LIBERACAO, L.REDE, L.SEQUENCIAL_ITEM_PEDIDO,\n"
    "       L.USUARIO \"Usuário Liberação\"\n") +
    kTabelasLiberacao +
    "   AND L.CODIGO_EMPRESA = :CODIGO_EMPRESA)\n"
    "/* Clausula WHERE */\n"
    "/* Clausula ORDER BY */\n"
    "ORDER BY \"Data\" DESC, ID_LIBERACAO_PRECO DESC";

// The company's latest release whose table is not cancelled (a new release starts from it
// under METODO_C); only its first row is read.
const std::string kSqlUltimaLiberacao = std::string(
    "SELECT * FROM (\n"
    "SELECT /*PRG#295*/ L.CODIGO_CLIENTE, EC.CODIGO_ENTIDADE CODIGO_ENTIDADE_CLIENTE, EC.FANTASIA \"Cliente\",\n"
    "       L.CODIGO_REPRESENTANTE, ER.CODIGO_ENTIDADE CODIGO_ENTIDADE_REPRESENTANTE, ER.FANTASIA \"Representante\",\n"
    "       L.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA \"Número Tabela\", T.DESCRICAO \"Tabela Preço\",\n"
    "       L.SEQUENCIAL_CONDICAO_PAGAMENTO, CP.CODIGO_CONDICAO_PAGAMENTO, CP.DESCRICAO \"Condição Pagamento\"\n") +
    kTabelasLiberacao +
    "   AND T.CANCELADO <> 1\n"
    "   AND L.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
    " ORDER BY L.DATA_VENCIMENTO DESC, L.ID_LIBERACAO_PRECO DESC)\n"
    " WHERE ROWNUM <= 1";

const char* const kSqlEmpresas =
    "SELECT /*PRG#295*/ CODIGO_EMPRESA,\n"
    "       '(' || TO_CHAR(CODIGO_EMPRESA, '09') || ') ' || RAZAO_SOCIAL RAZAO_SOCIAL\n"
    "  FROM TORVA_FIS.EMPRESA\n"
    " WHERE TORVA.PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA) = 1\n"
    " ORDER BY 2";

const char* const kSqlParametros =
    "SELECT /*PRG#295*/ UTILIZA_ORDEM_CARREGAMENTO, CONSULTA_SINTEGRA, CONSULTA_SINTEGRA_MARCHANT,\n"
    "       UTILIZA_FRETE_PEDIDO, DIAS_MAXIMO_ENTREGA, TABELA_PRECO_DESCENTRALIZADA,\n"
    "       FILTRO_DIGITACAO_PEDIDO\n"
    "  FROM TORVA_VEN.PARAMETROS\n"
    " WHERE CODIGO_EMPRESA = :codigo_empresa";

const char* const kSqlInsert =
    "insert into /*PRG#295*/ TORVA_VEN.LIBERACAO_PRECO\n"
    "  (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA, CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO,\n"
    "   SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_PRODUTO, PRECO_ANTERIOR, PRECO_LIBERADO, DATA_VENCIMENTO,\n"
    "   COMISSAO, ALTERA_COMISSAO, PRECO_CUSTO_ANTERIOR, PRECO_CUSTO_LIBERADO, ALTERA_PRECO_CUSTO,\n"
    "   VENDA_LIBERADA, LIBERADO_PRECO_FORA_ALCADA, PESO_MINIMO_LIBERACAO, REDE, SEQUENCIAL_ITEM_PEDIDO)\n"
    "values\n"
    "  (:ID_LIBERACAO_PRECO, :CODIGO_CLIENTE, :CODIGO_EMPRESA, :CODIGO_REPRESENTANTE, :SEQUENCIAL_TABELA_PRECO,\n"
    "   :SEQUENCIAL_CONDICAO_PAGAMENTO, :SEQUENCIAL_PRODUTO, :\"Preço Anterior\", :\"Preço Liberado\", :Data,\n"
    "   :Comissao, :Altera_Comissao, :PRECO_CUSTO_ANTERIOR, :PRECO_CUSTO_LIBERADO, :ALTERA_PRECO_CUSTO,\n"
    "   :VENDA_LIBERADA, :LIBERADO_PRECO_FORA_ALCADA, :PESO_MINIMO_LIBERACAO, :REDE, :SEQUENCIAL_ITEM_PEDIDO)";

const char* const kSqlUpdate =
    "update /*PRG#295*/ TORVA_VEN.LIBERACAO_PRECO\n"
    "set\n"
    "  PRECO_LIBERADO = :\"Preço Liberado\",\n"
    "  PRECO_CUSTO_LIBERADO = :PRECO_CUSTO_LIBERADO,\n"
    "  ALTERA_PRECO_CUSTO = :ALTERA_PRECO_CUSTO,\n"
    "  ALTERA_COMISSAO = :ALTERA_COMISSAO,\n"
    "  COMISSAO = :COMISSAO,\n"
    "  VENDA_LIBERADA = :VENDA_LIBERADA,\n"
    "  LIBERADO_PRECO_FORA_ALCADA = :LIBERADO_PRECO_FORA_ALCADA,\n"
    "  PESO_MINIMO_LIBERACAO = :PESO_MINIMO_LIBERACAO,\n"
    "  REDE = :REDE\n"
    "where\n"
    "  ID_LIBERACAO_PRECO = :OLD_ID_LIBERACAO_PRECO";

const char* const kSqlDelete =
    "delete from /*PRG#295*/ TORVA_VEN.LIBERACAO_PRECO\n"
    "where\n"
    "  ID_LIBERACAO_PRECO = :OLD_ID_LIBERACAO_PRECO";

}  // namespace

TF_LiberacaoPreco::TF_LiberacaoPreco(TComponent* owner) : TCF_LiberacaoPreco(owner) {
  SetName("F_LiberacaoPreco");
  SetSession(framework::SessaoBiblioteca());
  MainTable->SQL().SetText(kSqlLiberacoes);
  UPD_MainTable->InsertSQL.SetText(kSqlInsert);
  UPD_MainTable->ModifySQL.SetText(kSqlUpdate);
  UPD_MainTable->DeleteSQL.SetText(kSqlDelete);
  MainTable->AfterInsert = [this](data::TDataSet& d) { MainTableAfterInsert(d); };
  MainTable->BeforePost = [this](data::TDataSet& d) { MainTableBeforePost(d); };
  MainTable->AfterOpen = [this](data::TDataSet& d) { MainTableAfterOpen(d); };
  auto consulta = [this](const char* name, const char* sql) { return framework::CriaConsulta(this, name, sql); };
  Q_Empresa = consulta("Q_Empresa", kSqlEmpresas);
  DS_Empresa = Create<data::TDataSource>(this, "DS_Empresa");
  DS_Empresa->SetDataSet(Q_Empresa);
  Q_Parametros = consulta("Q_Parametros", kSqlParametros);
  Q_PermissaoUsuario = consulta("Q_PermissaoUsuario", kSqlPermissaoUsuario);
  DBLookupComboBox1->SetListSource(DS_Empresa);
  Grid = DBGrid1;

  for (TSpeedButton* botao : {B_Novo, B_Altera, B_Exclui})
    botao->OnClick = [this](TObject* s) { B_NovoClick(s); };
  DBGrid1->OnDblClick = [this](TObject* s) { B_NovoClick(s); };
  DBGrid1->OnTitleClick = [this](TColumn* c) { DBGrid1TitleClick(c); };
  B_Localiza->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
  B_Print->OnClick = [this](TObject* s) { B_PrintClick(s); };
  DBLookupComboBox1->OnCloseUp = [this](TObject* s) { DBLookupComboBox1CloseUp(s); };
  SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  FormCreate(this);
}

TF_LiberacaoPreco::~TF_LiberacaoPreco() {
  if (F_LiberacaoPreco == this) F_LiberacaoPreco = nullptr;
}

double TF_LiberacaoPreco::EmpresaEscolhida() const {
  if (!Q_Empresa->Active() || Q_Empresa->IsEmpty()) return 0;
  return Numero(Q_Empresa->FieldByName("CODIGO_EMPRESA"));
}

void TF_LiberacaoPreco::FormCreate(TObject* Sender) {
  TF_EntryGrid5::FormCreate(Sender);
  detalhe_ = Create<TF_LiberacaoPrecoDetalhe>(this);
  F_LiberacaoPrecoDetalhe = detalhe_;
  Q_Empresa->Close();
  Q_Empresa->Open();
  Q_Parametros->Close();
  Q_Parametros->ParamByName("codigo_empresa").SetValue(Q_Empresa->FieldByName("CODIGO_EMPRESA").Value());
  Q_Parametros->Open();
}

void TF_LiberacaoPreco::FormDestroy(TObject* Sender) {
  TF_EntryGrid5::FormDestroy(Sender);
  if (detalhe_ != nullptr) {
    TF_LiberacaoPrecoDetalhe* detalhe = std::exchange(detalhe_, nullptr);
    detalhe->Free();
  }
}

void TF_LiberacaoPreco::FormShow(TObject* Sender) {
  TF_EntryGrid5::FormShow(Sender);
  DBLookupComboBox1->SetKeyValue(framework::EmpresaAtual());
  B_Localiza->Click();
}

void TF_LiberacaoPreco::B_LocalizaClick(TObject* Sender) {
  TF_EntryGrid5::B_LocalizaClick(Sender);
  const double empresa = EmpresaEscolhida();
  MainTable->Close();
  if (!MainTable->Prepared()) MainTable->Prepare();
  MainTable->ParamByName("CODIGO_EMPRESA").SetAsFloat(empresa);
  MainTable->Open();
  Q_Parametros->Close();
  Q_Parametros->ParamByName("codigo_empresa").SetAsFloat(empresa);
  Q_Parametros->Open();
}

void TF_LiberacaoPreco::B_NovoClick(TObject* Sender) {
  if (Sender == nullptr || detalhe_ == nullptr) return;
  if (Sender == B_Novo) {
    detalhe_->NovoRegistro(*MainTable);
  } else if (Sender == B_Altera || Sender == DBGrid1) {
    detalhe_->AlteraRegistro(*MainTable);
  } else if (Sender == B_Exclui && B_Exclui->Enabled()) {
    int retorno = 0;
    detalhe_->ExcluiRegistro(*MainTable, true, retorno);
  }
}

void TF_LiberacaoPreco::B_PrintClick(TObject* Sender) {
  Grid = DBGrid1;
  TF_EntryGrid5::B_PrintClick(Sender);
}

void TF_LiberacaoPreco::DBGrid1TitleClick(TColumn* Column) {
  if (Column != nullptr) CliqueTitulo(*MainTable, Column->FieldName);
}

void TF_LiberacaoPreco::DBLookupComboBox1CloseUp(TObject* Sender) { B_LocalizaClick(Sender); }

void TF_LiberacaoPreco::SpeedButton1Click(TObject*) {
  F_LiberacaoPrecoProduto = Create<TF_LiberacaoPrecoProduto>(this);
  struct Libera {
    ~Libera() {
      if (F_LiberacaoPrecoProduto != nullptr) F_LiberacaoPrecoProduto->Release();
    }
  } libera;
  F_LiberacaoPrecoProduto->ShowModal();
  MainTable->Close();
  MainTable->Open();
}

void TF_LiberacaoPreco::MainTableAfterOpen(data::TDataSet& DataSet) {
  TF_EntryGrid5::MainTableAfterOpen(DataSet);
  // The controls read the rows as they opened: they are told again once the formats are set.
  DataSet.DisableControls();
  for (const char* campo : {"Preço Anterior", "Preço Liberado", "PRECO_CUSTO_ANTERIOR", "PRECO_CUSTO_LIBERADO"})
    MainTable->FieldByName(campo).SetDisplayFormat("##,###,##0.0000");
  MainTable->FieldByName("COMISSAO").SetDisplayFormat("##,###,##0.00");
  DataSet.EnableControls();
}

void TF_LiberacaoPreco::MainTableAfterInsert(data::TDataSet&) {
  MainTable->FieldByName("ID_LIBERACAO_PRECO").SetAsFloat(framework::ProximoSequencial("TORVA_VEN.SQ_LIBERACAO_PRECO"));
  MainTable->FieldByName("CODIGO_EMPRESA").SetAsFloat(EmpresaEscolhida());
  MainTable->FieldByName("Data").SetAsDateTime(std::floor(framework::DataServidor()));
  for (const char* campo : {"ALTERA_COMISSAO", "ALTERA_PRECO_CUSTO", "VENDA_LIBERADA"})
    MainTable->FieldByName(campo).SetAsInteger(0);
  MainTable->FieldByName("Usuário Liberação").SetAsString(framework::UsuarioAtual());
  MainTable->FieldByName("REDE").SetAsInteger(0);
  if (framework::BuscaConfiguracao("calculo_faturamento").AsString() == "METODO_C") CopiaUltimaLiberacao();
}

void TF_LiberacaoPreco::CopiaUltimaLiberacao() {
  rtl::Unowned<data::TQuery> q = framework::DataModule_Library->NovaQuery();
  q->SQL().SetText(kSqlUltimaLiberacao);
  q->ParamByName("CODIGO_EMPRESA").SetAsFloat(EmpresaEscolhida());
  q->Open();
  if (q->IsEmpty()) return;
  for (const char* campo : {"CODIGO_REPRESENTANTE", "CODIGO_CLIENTE", "SEQUENCIAL_TABELA_PRECO",
                            "SEQUENCIAL_CONDICAO_PAGAMENTO", "CODIGO_ENTIDADE_REPRESENTANTE", "Representante",
                            "CODIGO_ENTIDADE_CLIENTE", "Cliente", "Número Tabela", "Tabela Preço",
                            "Condição Pagamento", "CODIGO_CONDICAO_PAGAMENTO"})
    MainTable->FieldByName(campo).SetValue(q->FieldByName(campo).Value());
}

void TF_LiberacaoPreco::Recusa(const std::string& texto, bool erro) {
  MessageDlg(texto, erro ? mtError : mtWarning, {mbOK});
  rtl::Abort();
}

void TF_LiberacaoPreco::MainTableBeforePost(data::TDataSet&) {
  data::TQuery& t = *MainTable;
  auto campo = [&t](const char* nome) -> data::TField& { return t.FieldByName(nome); };
  auto foca = [this](TWinControl* edit) {
    if (edit != nullptr && edit->Showing() && edit->CanFocus()) edit->SetFocus();
  };
  // 1, 2: the client's and the representative's entities active.
  struct Entidade {
    const char* campo;
    const char* mensagem;
  };
  for (const Entidade& e :
       {Entidade{"CODIGO_ENTIDADE_CLIENTE",
                 "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        Entidade{"CODIGO_ENTIDADE_REPRESENTANTE",
                 "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "}}) {
    if (campo(e.campo).IsNull() || campo(e.campo).AsFloat() == 0) continue;
    const rtl::Variant id =
        framework::BuscaCampo("torva_ven.entidade", "id_entidade", "codigo_entidade", "", campo(e.campo).AsFloat());
    // An entity code that no entity carries counts as inactive: the save is refused.
    if (id.IsNull() || framework::EntidadeAtiva(id.AsDouble()) == 0) Recusa(e.mensagem, true);
  }
  // 3, 4: product and released price.
  if (campo("SEQUENCIAL_PRODUTO").IsNull()) {
    MessageDlg("Não foi informado o produto. Por favor, verifique!", mtError, {mbOK});
    foca(detalhe_ ? detalhe_->DBEdit2 : nullptr);
    rtl::Abort();
  }
  if (campo("Preço Liberado").IsNull()) {
    MessageDlg("Não foi informado o Preço Liberado. Por favor, verifique!", mtError, {mbOK});
    foca(detalhe_ ? detalhe_->DBEdit4 : nullptr);
    rtl::Abort();
  }
  // 5, 6: the release ranges.
  campo("LIBERADO_PRECO_FORA_ALCADA").SetAsInteger(0);
  const TResultadoFaixa faixa =
      AvaliaFaixas(Numero(campo("Preço Anterior")), Numero(campo("Preço Liberado")), LeFaixasUsuario(false),
                   TModoFaixa::PrimeiraQueContem, [this] { return PermiteForaDaFaixa(*Q_PermissaoUsuario); });
  switch (faixa.Veredicto) {
    case TVeredictoFaixa::Recusado:
      Recusa(faixa.Mensagem, false);
    case TVeredictoFaixa::DentroDaFaixa:
      campo("Usuário Liberação").SetAsString(framework::UsuarioAtual());
      return;
    case TVeredictoFaixa::ForaDaFaixa:
      campo("Usuário Liberação").SetAsString(framework::UsuarioAtual());
      campo("LIBERADO_PRECO_FORA_ALCADA").SetAsInteger(1);
      break;
    case TVeredictoFaixa::SemDesconto:
      break;
  }
  // 7: the table exists (for the company, when tables are per company).
  const bool por_empresa = Q_Parametros->Active() && !Q_Parametros->IsEmpty() &&
                           Numero(Q_Parametros->FieldByName("TABELA_PRECO_DESCENTRALIZADA")) == 1;
  {
    rtl::Unowned<data::TQuery> q = framework::DataModule_Library->NovaQuery();
    q->SQL().Add("SELECT /*PRG#295*/ SEQUENCIAL_TABELA_PRECO, DESCRICAO, TIPO_PRECO");
    q->SQL().Add("  FROM TORVA_VEN.TABELA_PRECO");
    q->SQL().Add(" WHERE NUMERO_TABELA = :NUMERO_TABELA");
    if (por_empresa) q->SQL().Add(" AND CODIGO_EMPRESA = :CODIGO_EMPRESA ");
    q->ParamByName("NUMERO_TABELA").SetAsString(campo("Número Tabela").AsString());
    if (por_empresa) q->ParamByName("CODIGO_EMPRESA").SetAsFloat(Numero(campo("CODIGO_EMPRESA")));
    q->Open();
    if (q->IsEmpty()) Recusa("Tabela de Preço não existente ou não permitida para a empresa selecionada! ", true);
  }
  // 8: the previous price of a new release, or of a changed product or table.
  const bool variacao = Numero(campo("VARIACAO_UNIDADE_VENDIDA")) == 1;
  auto mudou = [&](const char* nome) {
    const rtl::Variant antes = campo(nome).OldValue();
    return antes.IsNull() != campo(nome).IsNull() || (!antes.IsNull() && antes.AsDouble() != campo(nome).AsFloat());
  };
  if (t.State() == data::dsInsert || mudou("SEQUENCIAL_PRODUTO") || mudou("SEQUENCIAL_TABELA_PRECO")) {
    if (const std::optional<TPrecoTabela> preco = BuscaPrecoTabela(
            Numero(campo("SEQUENCIAL_TABELA_PRECO")), Numero(campo("SEQUENCIAL_PRODUTO")),
            Numero(campo("SEQUENCIAL_CONDICAO_PAGAMENTO")), variacao ? Numero(campo("PESO_MINIMO_LIBERACAO")) : 0)) {
      campo("Preço Anterior").SetAsFloat(preco->PRECO);
      campo("PRECO_CUSTO_ANTERIOR").SetAsFloat(preco->PRECO_CUSTO);
    }
  }
  // 9: a unit-price table takes no condition; any other needs one the client and table allow.
  {
    rtl::Unowned<data::TQuery> q = framework::DataModule_Library->NovaQuery();
    q->SQL().SetText(
        "SELECT /*PRG#295*/ 1 FROM TORVA_VEN.TABELA_PRECO TP\n"
        " WHERE TP.TIPO_PRECO = 'UN'\n"
        "   AND TP.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO");
    q->ParamByName("SEQUENCIAL_TABELA_PRECO").SetAsFloat(Numero(campo("SEQUENCIAL_TABELA_PRECO")));
    q->Open();
    if (!q->IsEmpty()) {
      campo("SEQUENCIAL_CONDICAO_PAGAMENTO").Clear();
    } else if (!CondicaoValida(Numero(campo("CODIGO_CLIENTE")), Numero(campo("SEQUENCIAL_TABELA_PRECO")),
                               Numero(campo("SEQUENCIAL_CONDICAO_PAGAMENTO")))) {
      Recusa("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !", false);
    }
  }
  // 10: a table priced by the quantity sold needs the expected quantity.
  if (variacao && Numero(campo("PESO_MINIMO_LIBERACAO")) <= 0)
    Recusa("A Tabela de Preço informada exige que seja informado a Quantidade Prevista. Por favor verifique.", true);
}

}  // namespace orv::release
