#include "orders/U_DigitacaoPedidoConsultaSaldo.h"

#include <cstdint>

#include "framework/U_Preview.h"
#include "framework/U_RotinasGerais.h"
#include "framework/U_RotinasTexto.h"
#include "framework/U_DataModule_Library.h"
#include "binding/U_Erro.h"
#include "orders/U_DigitacaoPedido.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

namespace orv::orders {

using namespace orv::ui;

namespace {

constexpr std::uint32_t kCinza = 0xDBDBDB;  // RGB(219, 219, 219)
constexpr std::uint32_t kBranco = 0xFFFFFF;

// Columns shared by both queries: the user, the plan's day, the product and its quantities on
// the share S; each query adds its group column, tables and conditions around them.
const char* const kColunasSaldo =
    "SELECT /*PRG# 0263*/ USER USUARIO,\n"
    "       DV.DATA,\n"
    "       /*GRUPO*/\n"
    "       SUBSTR(TO_CHAR(P.CODIGO_PRODUTO, '000000') || '-' || SUBSTR(P.DESCRICAO, 1, 200), 1, 210)"
    " DESCRICAO_PRODUTO,\n"
    "       NVL(S.QUANTIDADE_INICIAL, 0) + NVL(S.QUANTIDADE_REALOCADA, 0) ESTOQUE,\n"
    "       NVL(S.VENDIDO, 0) VENDIDOS,\n"
    "       NVL(S.QUANTIDADE_INICIAL, 0) + NVL(S.QUANTIDADE_REALOCADA, 0) - NVL(S.VENDIDO, 0) DISPONIVEL\n"
    "  FROM TORVA_VEN.DISPONIBILIDADE_VENDA DV\n"
    "  JOIN TORVA_VEN.DISPONIBILIDADE_PRODUTO DP ON DP.ID_DISPONIBILIDADE_VENDA = "
    "DV.ID_DISPONIBILIDADE_VENDA\n"
    "  JOIN TORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = DP.SEQUENCIAL_PRODUTO\n";

std::string SqlSaldo(const std::string& grupo, const std::string& juncao, const std::string& condicao) {
  std::string sql = kColunasSaldo;
  sql.replace(sql.find("/*GRUPO*/"), 9, grupo);
  return sql + juncao +
         " WHERE DV.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
         "   AND DV.DATA = :DATA\n"
         "   AND S.QUANTIDADE_INICIAL > 0\n" +
         condicao + " ORDER BY P.DESCRICAO";
}

// Region shares, only of a region the order list would show the user.
std::string SqlSaldoRegiao() {
  return SqlSaldo(
      "TO_CHAR(S.SEQUENCIAL_REGIAO_VENDA, '000') || ' - ' || RV.NOME REGIAO_VENDA,",
      "  JOIN TORVA_VEN.DISPONIBILIDADE_REGIAO S ON S.ID_DISPONIBILIDADE_PRODUTO ="
      " DP.ID_DISPONIBILIDADE_PRODUTO\n"
      "  JOIN TORVA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = S.SEQUENCIAL_REGIAO_VENDA\n",
      "   AND S.SEQUENCIAL_REGIAO_VENDA = :REGIAO_VENDA\n"
      "   AND (EXISTS (SELECT 1 FROM TORVA_RH.FUNCIONARIO F"
      " WHERE F.USERNAME = USER AND NVL(F.VISUALIZAR_PEDIDOS, 0) = 1)\n"
      "        OR S.SEQUENCIAL_REGIAO_VENDA IN (SELECT RU.SEQUENCIAL_REGIAO_VENDA"
      " FROM TORVA_FIN.REGIAO_USUARIO RU WHERE RU.USUARIO = USER))\n");
}

// Team shares, only of a team the user belongs to.
std::string SqlSaldoEquipe() {
  return SqlSaldo("EV.CODIGO_EQUIPE_VENDA || ' - ' || EV.DESCRICAO EQUIPE_VENDA,",
                  "  JOIN TORVA_VEN.DISPONIBILIDADE_EQUIPE_VENDA S ON S.ID_DISPONIBILIDADE_PRODUTO ="
                  " DP.ID_DISPONIBILIDADE_PRODUTO\n"
                  "  JOIN TORVA_VEN.EQUIPE_VENDA EV ON EV.ID_EQUIPE_VENDA = S.ID_EQUIPE_VENDA\n",
                  "   AND EV.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA\n"
                  "   AND EXISTS (SELECT 1 FROM TORVA_VEN.EQUIPE_VENDA_USUARIO EU"
                  " WHERE EU.ID_EQUIPE_VENDA = S.ID_EQUIPE_VENDA AND EU.USERNAME = USER)\n");
}

void Alterna(report::TShape& fundo) { fundo.BrushColor = fundo.BrushColor == kCinza ? kBranco : kCinza; }

void CarregaLogotipo(report::TImage& logo) {
  if (!logo.Enabled || logo.Tag != 0) return;
  logo.Tag = 1;
  logo.Picture = framework::LogotipoEmpresa();
}

}  // namespace

TF_DigitacaoPedidoConsultaSaldo::TF_DigitacaoPedidoConsultaSaldo(TComponent* owner)
    : TF_Single_Form5(owner), lista_(dynamic_cast<TF_DigitacaoPedido*>(owner)) {
  SetName("F_DigitacaoPedidoConsultaSaldo");
  Caption = "Consulta Saldo Estoque";
  ToolButton1 = Create<TToolButton>(this, "ToolButton1", ToolBar1);
  ToolButton1->Style = tbsDivider;
  SpeedButton1 = framework::BotaoBarra(this, "SpeedButton1", ToolBar1, "&Imprime", "");
  SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
  OnShow = [this](TObject* s) { FormShow(s); };

  auto consulta = [&](const char* name, const std::string& sql, const char* fonte, data::TDataSource*& ds) {
    data::TQuery* q = framework::CriaConsulta(this, name, sql);
    ds = Create<data::TDataSource>(this, fonte);
    ds->SetDataSet(q);
    return q;
  };
  Q_ConsultaEstoqueR =
      consulta("Q_ConsultaEstoqueR", SqlSaldoRegiao(), "DS_ConsultaEstoqueR", DS_ConsultaEstoqueR);
  Q_ConsultaEstoqueE =
      consulta("Q_ConsultaEstoqueE", SqlSaldoEquipe(), "DS_ConsultaEstoqueE", DS_ConsultaEstoqueE);
  Q_ConsultaEstoqueR->ParamByName("CODIGO_EMPRESA").DataType = data::ftFloat;
  Q_ConsultaEstoqueR->ParamByName("DATA").DataType = data::ftDate;
  Q_ConsultaEstoqueR->ParamByName("REGIAO_VENDA").DataType = data::ftInteger;
  Q_ConsultaEstoqueE->ParamByName("CODIGO_EMPRESA").DataType = data::ftFloat;
  Q_ConsultaEstoqueE->ParamByName("DATA").DataType = data::ftDate;
  Q_ConsultaEstoqueE->ParamByName("CODIGO_EQUIPE_VENDA").DataType = data::ftString;

  MontaGrade();
  RB_RelatorioR =
      MontaRelatorio(1, "Região de Venda:", "REGIAO_VENDA", Q_ConsultaEstoqueR, ppImage1, ppShape1);
  RB_RelatorioE =
      MontaRelatorio(2, "Equipe de Venda:", "EQUIPE_VENDA", Q_ConsultaEstoqueE, ppImage2, ppShape2);
  RB_RelatorioR->BeforePrint = [this](report::TReport& r) { RB_RelatorioRBeforePrint(r); };
  RB_RelatorioE->BeforePrint = [this](report::TReport& r) { RB_RelatorioEBeforePrint(r); };
  RB_RelatorioR->FindBand("ppDetailBand1")->BeforePrint = [this](report::TBand& b, bool& p) {
    ppDetailBand1BeforePrint(b, p);
  };
  RB_RelatorioE->FindBand("ppDetailBand2")->BeforePrint = [this](report::TBand& b, bool& p) {
    ppDetailBand2BeforePrint(b, p);
  };
}

TF_DigitacaoPedidoConsultaSaldo::~TF_DigitacaoPedidoConsultaSaldo() = default;

void TF_DigitacaoPedidoConsultaSaldo::MontaGrade() {
  DBGrid1 = Create<TDBGrid>(this, "DBGrid1", this);
  DBGrid1->Align = alClient;
  DBGrid1->ReadOnly = true;
  DBGrid1->Options.Exclude(dgEditing);
  const struct {
    const char* campo;
    const char* titulo;
    int largura;
  } colunas[] = {{"DESCRICAO_PRODUTO", "Descrição Produto", 420},
                 {"ESTOQUE", "Alocado ", 90},
                 {"VENDIDOS", "Vendidos", 90},
                 {"DISPONIVEL", "Saldo p/ Venda", 100}};
  for (const auto& c : colunas) {
    TColumn& coluna = DBGrid1->Columns().Add();
    coluna.FieldName = c.campo;
    coluna.Title.Caption = c.titulo;
    coluna.Title.Alignment = taCenter;
    coluna.Width = c.largura;
  }
}

std::unique_ptr<report::TReport> TF_DigitacaoPedidoConsultaSaldo::MontaRelatorio(
    int n, const char* titulo_grupo, const char* campo_grupo, data::TQuery* dados, report::TImage*& logo,
    report::TShape*& fundo) {
  auto r = std::make_unique<report::TReport>();
  r->Name = n == 1 ? "RB_RelatorioR" : "RB_RelatorioE";
  r->Title = "Saldo Estoque";
  r->DataSet = dados;
  r->DeviceType = "Screen";
  const int largura = r->BandWidth();
  const std::string sufixo = std::to_string(n);
  int seq = 0;
  auto nome = [&](const char* tipo) {
    return std::string("pp") + tipo + sufixo + "_" + std::to_string(++seq);
  };
  auto rotulo = [&](report::TBand* band, std::string caption, int left, int top, int width, double size = 9,
                    bool bold = false) {
    return report::AddLabel(*band, nome("Label"), std::move(caption), left, top, width, size, bold);
  };
  auto campo = [&](report::TBand* band, const char* field, int left, int top, int width, double size = 9) {
    auto* t = report::AddText<report::TDBText>(*band, nome("DBText"), left, top, width, size);
    t->DataField = field;
    return t;
  };
  auto direita = [](report::TPrintable* p) { p->Alignment = report::TextAlign::Right; };
  struct Coluna {
    int left, width;
  };
  constexpr Coluna produto{4, 360}, alocado{370, 95}, vendido{470, 100}, saldo{575, 143};

  report::TBand* cabecalho = r->AddBand(report::BandType::PageHeader, "ppHeaderBand" + sufixo);
  cabecalho->Height = 110;
  logo = cabecalho->Add<report::TImage>("ppImage" + sufixo);
  logo->Width = 120;
  logo->Height = 50;
  logo->Stretch = true;
  rotulo(cabecalho, "Saldo Estoque", 0, 14, largura, 14, true)->Alignment = report::TextAlign::Center;
  rotulo(cabecalho, titulo_grupo, 0, 60, 130, 9, true);
  campo(cabecalho, campo_grupo, 134, 60, 400);
  rotulo(cabecalho, "Data:", 560, 60, 40, 9, true);
  campo(cabecalho, "DATA", 602, 60, 116);
  report::AddLine(*cabecalho, nome("Line"), 82, largura);
  rotulo(cabecalho, "Produto", produto.left, 88, produto.width, 9, true);
  direita(rotulo(cabecalho, "Alocado", alocado.left, 88, alocado.width, 9, true));
  direita(rotulo(cabecalho, "Vendido", vendido.left, 88, vendido.width, 9, true));
  direita(rotulo(cabecalho, "Saldo para Venda", saldo.left, 88, saldo.width, 9, true));
  report::AddLine(*cabecalho, nome("Line"), 106, largura);

  report::TBand* detalhe = r->AddBand(report::BandType::Detail, "ppDetailBand" + sufixo);
  detalhe->Height = 18;
  fundo = detalhe->Add<report::TShape>("ppShape" + sufixo);
  fundo->Width = largura;
  fundo->Height = detalhe->Height;
  fundo->PenWidth = 0;
  fundo->BrushColor = kBranco;
  campo(detalhe, "DESCRICAO_PRODUTO", produto.left, 2, produto.width, 8);
  direita(campo(detalhe, "ESTOQUE", alocado.left, 2, alocado.width, 8));
  direita(campo(detalhe, "VENDIDOS", vendido.left, 2, vendido.width, 8));
  direita(campo(detalhe, "DISPONIVEL", saldo.left, 2, saldo.width, 8));

  report::TBand* rodape = r->AddBand(report::BandType::PageFooter, "ppFooterBand" + sufixo);
  rodape->Height = 30;
  report::AddLine(*rodape, nome("Line"), 0, largura);
  rotulo(rodape, "Torva - Sistemas Corporativos - RB", 0, 8, 220);
  rotulo(rodape, "Usuário:", 230, 8, 50);
  campo(rodape, "USUARIO", 282, 8, 120);
  rotulo(rodape, "Emissão:", 420, 8, 60);
  report::AddText<report::TSysData>(*rodape, nome("SystemVariable"), 482, 8, 80)->Data =
      report::SysDataKind::Date;
  rotulo(rodape, "Pag.:", 620, 8, 35);
  report::AddText<report::TSysData>(*rodape, nome("SystemVariable"), 658, 8, 60)->Data =
      report::SysDataKind::PageNumber;
  return r;
}

TF_DigitacaoPedido* TF_DigitacaoPedidoConsultaSaldo::Lista() const {
  TF_DigitacaoPedido* lista = lista_ != nullptr ? lista_ : F_DigitacaoPedido;
  if (lista == nullptr) throw rtl::Exception("Consulta Saldo Estoque sem a lista de pedidos");
  return lista;
}

void TF_DigitacaoPedidoConsultaSaldo::FormShow(TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  TF_DigitacaoPedido& lista = *Lista();
  const rtl::Variant empresa = lista.Q_Empresa->FieldByName("CODIGO_EMPRESA").Value();
  vFiltro_digitacao_pedido = rtl::VarToStr(framework::BuscaCampo(
      "TORVA_VEN.PARAMETROS", "FILTRO_DIGITACAO_PEDIDO", "CODIGO_EMPRESA", "", empresa));
  auto abre = [&](data::TQuery& q, data::TDataSource* ds, const char* grupo, auto&& valor) {
    DBGrid1->SetDataSource(ds);
    q.Close();
    q.ParamByName("CODIGO_EMPRESA").SetAsFloat(empresa.AsDouble());
    q.ParamByName("DATA").SetAsDate(lista.Data->Date());
    valor(q.ParamByName(grupo));
    q.Open();
  };
  if (vFiltro_digitacao_pedido == "R") {
    abre(*Q_ConsultaEstoqueR, DS_ConsultaEstoqueR, "REGIAO_VENDA",
         [&](data::TParam& p) { p.SetAsInteger(rtl::StrToInt(lista.RegVenda())); });
  } else if (vFiltro_digitacao_pedido == "E") {
    abre(*Q_ConsultaEstoqueE, DS_ConsultaEstoqueE, "CODIGO_EQUIPE_VENDA",
         [&](data::TParam& p) { p.SetAsString(framework::TiraEspacos(lista.EqpVenda())); });
  }
}

void TF_DigitacaoPedidoConsultaSaldo::SpeedButton1Click(TObject*) {
  report::TReport* relatorio = vFiltro_digitacao_pedido == "R"   ? RB_RelatorioR.get()
                               : vFiltro_digitacao_pedido == "E" ? RB_RelatorioE.get()
                                                                 : nullptr;
  if (relatorio == nullptr) return;
  relatorio->DeviceType = "Screen";
  relatorio->Printer = binding::Impressora;
  auto* preview = Create<framework::TF_Preview>(this);
  struct Libera {
    framework::TF_Preview* form;
    ~Libera() { form->Release(); }
  } libera{preview};
  preview->Execute(*relatorio);
}

void TF_DigitacaoPedidoConsultaSaldo::RB_RelatorioRBeforePrint(report::TReport&) {
  CarregaLogotipo(*ppImage1);
  ppShape1->BrushColor = kBranco;
}

void TF_DigitacaoPedidoConsultaSaldo::RB_RelatorioEBeforePrint(report::TReport&) {
  CarregaLogotipo(*ppImage2);
  ppShape2->BrushColor = kBranco;
}

void TF_DigitacaoPedidoConsultaSaldo::ppDetailBand1BeforePrint(report::TBand&, bool&) { Alterna(*ppShape1); }
void TF_DigitacaoPedidoConsultaSaldo::ppDetailBand2BeforePrint(report::TBand&, bool&) { Alterna(*ppShape2); }

}  // namespace orv::orders
