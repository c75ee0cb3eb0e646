#include "release/U_LiberacaoPreco.h"

#include "framework/U_DataModule_Library.h"
#include "release/U_LiberacaoPrecoDetalhe.h"

namespace orv::release {

TF_LiberacaoPreco* F_LiberacaoPreco = nullptr;

using namespace orv::ui;

namespace {

const char* const kSqlLiberacoes =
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
    "       L.USUARIO \"Usuário Liberação\"\n"
    "  FROM TORVA_VEN.LIBERACAO_PRECO L, TORVA_VEN.TABELA_PRECO T, TORVA_FIN.CLIENTE C,\n"
    "       TORVA_FIN.REPRESENTANTE R, TORVA_VEN.ENTIDADE EC, TORVA_VEN.ENTIDADE ER,\n"
    "       TORVA_VEN.PRODUTO P, TORVA_VEN.CONDICAO_PAGAMENTO CP\n"
    " WHERE L.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
    "   AND L.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE\n"
    "   AND C.ID_ENTIDADE = EC.ID_ENTIDADE\n"
    "   AND R.ID_ENTIDADE = ER.ID_ENTIDADE\n"
    "   AND L.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO\n"
    "   AND L.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO(+)\n"
    "   AND L.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n"
    "   AND L.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
    " ORDER BY L.DATA_VENCIMENTO DESC, L.ID_LIBERACAO_PRECO DESC)";

const char* const kSqlEmpresas =
    "SELECT /*PRG#295*/ CODIGO_EMPRESA,\n"
    "       '(' || TO_CHAR(CODIGO_EMPRESA, '09') || ') ' || RAZAO_SOCIAL RAZAO_SOCIAL\n"
    "  FROM TORVA_FIS.EMPRESA\n"
    " WHERE CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM TORVA.EMPRESAS_PERMITIDAS EP)\n"
    " ORDER BY 2";

const char* const kSqlParametros =
    "SELECT /*PRG#295*/ UTILIZA_ORDEM_CARREGAMENTO, CONSULTA_SINTEGRA, CONSULTA_SINTEGRA_MARCHANT,\n"
    "       UTILIZA_FRETE_PEDIDO, DIAS_MAXIMO_ENTREGA, TABELA_PRECO_DESCENTRALIZADA,\n"
    "       FILTRO_DIGITACAO_PEDIDO\n"
    "  FROM TORVA_VEN.PARAMETROS\n"
    " WHERE CODIGO_EMPRESA = :codigo_empresa";

}  // namespace

TF_LiberacaoPreco::TF_LiberacaoPreco(TComponent* owner) : TF_EntryGrid5(owner) {
  SetName("F_LiberacaoPreco");
  Caption = "Liberação de Preço";
  SetSession(framework::SessaoBiblioteca());
  MainTable->SQL().SetText(kSqlLiberacoes);
  MainTable->BeforePost = [this](data::TDataSet& d) { MainTableBeforePost(d); };
  MainTable->BeforeDelete = [this](data::TDataSet& d) { MainTableBeforeDelete(d); };
  auto consulta = [this](const char* name, const char* sql) { return framework::CriaConsulta(this, name, sql); };
  Q_Empresa = consulta("Q_Empresa", kSqlEmpresas);
  DS_Empresa = Create<data::TDataSource>(this, "DS_Empresa");
  DS_Empresa->SetDataSet(Q_Empresa);
  Q_Parametros = consulta("Q_Parametros", kSqlParametros);

  Panel1 = Create<TPanel>(this, "Panel1", this);
  Panel1->Align = alTop;
  Label1 = Create<TLabel>(this, "Label1", Panel1);
  Label1->Caption = "Empresa";
  DBLookupComboBox1 = Create<TDBLookupComboBox>(this, "DBLookupComboBox1", Panel1);
  DBLookupComboBox1->KeyField = "CODIGO_EMPRESA";
  DBLookupComboBox1->ListField = "RAZAO_SOCIAL";
  DBLookupComboBox1->SetListSource(DS_Empresa);
  DBGrid1 = Create<TDBGrid>(this, "DBGrid1", this);
  DBGrid1->Align = alClient;
  DBGrid1->ReadOnly = true;
  DBGrid1->SetDataSource(DS_MainTable);
  Grid = DBGrid1;

  for (TSpeedButton* botao : {B_Novo, B_Altera, B_Exclui})
    botao->OnClick = [this](TObject* s) { B_NovoClick(s); };
  DBGrid1->OnDblClick = [this](TObject* s) { B_NovoClick(s); };
  B_Localiza->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  FormCreate(this);
}

TF_LiberacaoPreco::~TF_LiberacaoPreco() {
  if (F_LiberacaoPreco == this) F_LiberacaoPreco = nullptr;
}

void TF_LiberacaoPreco::FormCreate(TObject* Sender) {
  TF_EntryGrid5::FormCreate(Sender);
  F_LiberacaoPrecoDetalhe = Create<TF_LiberacaoPrecoDetalhe>(this);
  Q_Empresa->Close();
  Q_Empresa->Open();
  Q_Parametros->Close();
  Q_Parametros->ParamByName("codigo_empresa").SetValue(Q_Empresa->FieldByName("CODIGO_EMPRESA").Value());
  Q_Parametros->Open();
}

void TF_LiberacaoPreco::FormDestroy(TObject* Sender) {
  TF_EntryGrid5::FormDestroy(Sender);
  if (F_LiberacaoPrecoDetalhe != nullptr && F_LiberacaoPrecoDetalhe->Owner() == this)
    F_LiberacaoPrecoDetalhe->Free();
}

void TF_LiberacaoPreco::B_LocalizaClick(TObject* Sender) {
  TF_EntryGrid5::B_LocalizaClick(Sender);
  const rtl::Variant empresa = Q_Empresa->FieldByName("CODIGO_EMPRESA").Value();
  MainTable->Close();
  if (!MainTable->Prepared()) MainTable->Prepare();
  MainTable->ParamByName("CODIGO_EMPRESA").SetAsFloat(empresa.IsNull() ? 0 : empresa.AsDouble());
  MainTable->Open();
  Q_Parametros->Close();
  Q_Parametros->ParamByName("codigo_empresa").SetValue(empresa);
  Q_Parametros->Open();
}

void TF_LiberacaoPreco::B_NovoClick(TObject* Sender) {
  if (Sender == nullptr) return;
  if (Sender == B_Novo) {
    F_LiberacaoPrecoDetalhe->NovoRegistro(*MainTable);
  } else if (Sender == B_Altera || Sender == DBGrid1) {
    F_LiberacaoPrecoDetalhe->AlteraRegistro(*MainTable);
  } else if (Sender == B_Exclui && B_Exclui->Enabled()) {
    int retorno = 0;
    F_LiberacaoPrecoDetalhe->ExcluiRegistro(*MainTable, true, retorno);
  }
}

void TF_LiberacaoPreco::MainTableBeforePost(data::TDataSet&) {
  throw rtl::Exception(kLiberacaoPrecoIndisponivel);
}
void TF_LiberacaoPreco::MainTableBeforeDelete(data::TDataSet&) {
  throw rtl::Exception(kLiberacaoPrecoIndisponivel);
}

}  // namespace orv::release
