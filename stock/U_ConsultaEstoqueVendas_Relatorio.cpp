#include <set>

#include "framework/U_Preview.h"
#include "framework/U_RotinasGerais.h"
#include "framework/U_RotinasTexto.h"
#include "platform/rtl/datetime.h"
#include "stock/U_ConsultaEstoqueVendas.h"

// The stock report "Relatório de Estoque de Vendas": the products the product grid shows, by
// family and line, with line and family totals, previewed in the report viewer.

namespace orv::stock {

using namespace orv::ui;
using report::AddLabel;
using report::AddText;
using report::BandType;
using report::TextAlign;

namespace {

// The ten quantities, boxes before weight of each group, as the report's columns.
constexpr const char* kQuantidades[] = {"ESTOQUE_CAIXA",     "ESTOQUE_PESO",    "PEDIDO_CAIXA", "PEDIDO_PESO",
                                        "PRODUCAO_DIA_CAIXA", "PRODUCAO_DIA_PESO", "DISPONIVEL_CAIXA",
                                        "DISPONIVEL_PESO",    "QUANTIDADE_BLOQUEADA", "PESO_BLOQUEADO"};
constexpr int kColunaQuantidade = 330;
constexpr int kLarguraQuantidade = 72;
const char* const kFormatoCaixa = "000";
const char* const kFormatoPeso = "#,0.000;-#,0.000";

int Esquerda(int i) { return kColunaQuantidade + i * kLarguraQuantidade; }
const char* Formato(int i) { return i % 2 == 0 ? kFormatoCaixa : kFormatoPeso; }

}  // namespace

void TF_ConsultaEstoqueVendas::MontaRelatorio() {
  ppLayout = std::make_unique<report::TReport>();
  report::TReport& r = *ppLayout;
  r.Name = "ppLayout";
  r.Title = "Relatório de Estoque de Vendas";
  r.PageOrientation = report::Orientation::Landscape;
  r.LeftMargin = r.TopMargin = r.RightMargin = r.BottomMargin = 24;  // 6.35 mm
  r.DataSet = Q_ConsultaRel;
  r.BeforePrint = [this](report::TReport& s) { ppLayoutBeforePrint(s); };

  ppHeaderBand2 = r.AddBand(BandType::PageHeader, "ppHeaderBand2");
  report::TBand& h = *ppHeaderBand2;
  h.Height = 110;
  h.BeforePrint = [this](report::TBand& b, bool& p) { ppHeaderBand2BeforePrint(b, p); };
  ppLogotipo = AddText<report::TImage>(h, "ppLogotipo", 0, 0, 120);
  ppLogotipo->Height = 50;
  ppLogotipo->Stretch = true;
  AddLabel(h, "ppTitulo", "Relatório de Estoque de Vendas", 300, 6, 400, 14, true)->Height = 26;
  chkDescProdDiaRel = AddText<report::TCheckBoxItem>(h, "chkDescProdDiaRel", 780, 14, 10);
  chkDescProdDiaRel->Height = 10;
  auto* desconta = AddLabel(h, "ppLabelDescontaProducao", "Descontar Produção Dia do Disponível", 794, 12, 220, 7);
  desconta->Font.Italic = true;
  AddLabel(h, "ppRotuloAlmoxarifado", "Almoxarifado:", 130, 40, 90, 8, true);
  ppLabelAlmoxarifado = AddLabel(h, "ppLabelAlmoxarifado", "", 222, 40, 290, 8);
  AddLabel(h, "ppRotuloDataProgramada", "Entrega Programada até:", 520, 40, 160, 8, true);
  ppLabelDataProgramada = AddLabel(h, "ppLabelDataProgramada", "", 682, 40, 80, 8);
  AddLabel(h, "ppTituloCodigo", "Código", 0, 90, 60, 8, true);
  AddLabel(h, "ppTituloProduto", "Produto", 62, 90, 260, 8, true);
  const char* const grupos[] = {"Estoque", "Pedido", "Produção Dia", "Disponível", "Bloqueado"};
  for (int g = 0; g < 5; ++g) {
    auto* titulo = AddLabel(h, std::string("ppGrupo") + std::to_string(g), grupos[g], Esquerda(2 * g), 72,
                            2 * kLarguraQuantidade, 8, true);
    titulo->Alignment = TextAlign::Center;
    for (int k = 0; k < 2; ++k) {
      auto* sub = AddLabel(h, std::string("ppSub") + std::to_string(2 * g + k), k == 0 ? "Volumes" : "Peso",
                           Esquerda(2 * g + k), 90, kLarguraQuantidade, 8, true);
      sub->Alignment = TextAlign::Right;
    }
  }
  report::AddLine(h, "ppLinhaCabecalho", 106, r.BandWidth());

  report::TBand* familia = r.AddBand(BandType::GroupHeader, "ppGroupHeaderFamilia");
  familia->GroupField = "DESCRICAO_FAMILIA";
  familia->Height = 20;
  AddLabel(*familia, "ppRotuloFamilia", "Família :", 0, 2, 60, 9, true);
  AddText<report::TDBText>(*familia, "ppFamilia", 62, 2, 400, 9, true)->DataField = "FAMILIA";
  report::TBand* linha = r.AddBand(BandType::GroupHeader, "ppGroupHeaderLinha");
  linha->GroupField = "DESCRICAO_LINHA";
  linha->Height = 18;
  AddLabel(*linha, "ppRotuloLinha", "Linha :", 20, 2, 50, 8, true);
  AddText<report::TDBText>(*linha, "ppLinha", 72, 2, 400, 8, true)->DataField = "LINHA";

  report::TBand& d = *r.AddBand(BandType::Detail, "ppDetailBand1");
  d.Height = 16;
  AddText<report::TDBText>(d, "ppCodigoProduto", 0, 1, 60, 8)->DataField = "CODIGO_PRODUTO";
  AddText<report::TDBText>(d, "ppDescricaoProduto", 62, 1, 260, 8)->DataField = "DESCRICAO_PRODUTO";
  for (int i = 0; i < 10; ++i) {
    auto* t = AddText<report::TDBText>(d, std::string("pp") + kQuantidades[i], Esquerda(i), 1, kLarguraQuantidade, 8);
    t->DataField = kQuantidades[i];
    t->DisplayFormat = Formato(i);
    t->Alignment = TextAlign::Right;
  }

  auto totais = [&](const char* nome, const char* rotulo, report::TBand* grupo) {
    report::TBand* rodape = r.AddBand(BandType::GroupFooter, nome);
    rodape->Height = 20;
    AddLabel(*rodape, std::string(nome) + "Rotulo", rotulo, 62, 3, 200, 8, true);
    for (int i = 0; i < 10; ++i) {
      auto* soma = AddText<report::TDBCalc>(*rodape, std::string(nome) + kQuantidades[i], Esquerda(i), 3,
                                            kLarguraQuantidade, 8, true);
      soma->DataField = kQuantidades[i];
      soma->DisplayFormat = Formato(i);
      soma->Alignment = TextAlign::Right;
      soma->ResetGroup = grupo;
    }
    grupo->Footer = rodape;
  };
  totais("ppGroupFooterLinha", "Total Linha", linha);
  totais("ppGroupFooterFamilia", "Total Família", familia);

  report::TBand& p = *r.AddBand(BandType::PageFooter, "ppFooterBand1");
  p.Height = 22;
  report::AddLine(p, "ppLinhaRodape", 0, r.BandWidth());
  AddLabel(p, "ppSistema", "Torva - Sistemas Corporativos", 0, 6, 250, 7);
  AddLabel(p, "ppRotuloEmissao", "Emissão:", 700, 6, 50, 7);
  auto* emissao = AddText<report::TSysData>(p, "ppEmissao", 752, 6, 120, 7);
  emissao->Data = report::SysDataKind::DateTime;
  AddLabel(p, "ppRotuloPagina", "Pag.:", 980, 6, 30, 7);
  auto* pagina = AddText<report::TSysData>(p, "ppPagina", 1012, 6, 40, 7);
  pagina->Data = report::SysDataKind::PageNumber;
}

void TF_ConsultaEstoqueVendas::B_ImprimirClick(TObject*) {
  framework::ApagaClausulaIn(99);
  // Only the products the grid shows (a collapsed group's products are not shown), each once,
  // by the record's own code.
  std::set<double> produtos;
  TcxGridDataController& dados = DBTVConsulta->DataController();
  for (int i = 0; i < DBTVConsulta->RowCount(); ++i) {
    const TcxGridRowInfo row = DBTVConsulta->Rows(i);
    if (row.IsGroupRow) continue;
    const rtl::Variant codigo = dados.Values(row.RecordIndex, *DBTVConsultaCODIGO_PRODUTO);
    if (codigo.IsNull() || codigo.IsEmpty() || !produtos.insert(codigo.AsDouble()).second) continue;
    framework::GravaClausulaIn(99, rtl::Variant(codigo.AsDouble()));
  }
  Q_ConsultaRel->Close();
  data::TParam& entrega = Q_ConsultaRel->ParamByName("data_entrega");
  entrega.DataType = data::ftDate;
  if (cxDataEntrega->Date() == 0) entrega.Clear();
  else entrega.SetAsDateTime(cxDataEntrega->Date());
  Q_ConsultaRel->ParamByName("desconsidera_producao_dia").SetAsInteger(ckbProducao_Disponivel->Checked() ? 1 : 0);
  Q_ConsultaRel->Open();
  ppLayout->DeviceType = "Screen";
  F_Preview = Create<framework::TF_Preview>(this);
  struct Libera {
    TF_ConsultaEstoqueVendas& tela;
    ~Libera() {
      tela.F_Preview->Release();
      tela.F_Preview = nullptr;
    }
  } libera{*this};
  F_Preview->Execute(*ppLayout);
}

void TF_ConsultaEstoqueVendas::Q_ConsultaRelAfterOpen(data::TDataSet& DataSet) {
  for (const char* p : {"estoque_peso", "pedido_peso", "disponivel_peso"})
    if (data::TField* f = DataSet.FindField(p)) f->SetDisplayFormat(",0.000");
  for (const char* c : {"estoque_caixa", "pedido_caixa", "disponivel_caixa"})
    if (data::TField* f = DataSet.FindField(c)) f->SetDisplayFormat(",0.#");
  lbl_ultimaAtualizacaoJob->Caption = UltimaAtualizacaoEstoque(*this);
}

void TF_ConsultaEstoqueVendas::ppLayoutBeforePrint(report::TReport&) {
  if (!ppLogotipo->Enabled || ppLogotipo->Tag != 0) return;
  ppLogotipo->Tag = 1;
  ppLogotipo->Picture = framework::LogotipoEmpresa();
}

void TF_ConsultaEstoqueVendas::ppHeaderBand2BeforePrint(report::TBand&, bool&) {
  chkDescProdDiaRel->Checked = ckbProducao_Disponivel->Checked();
  std::string almoxarifados;
  for (int i = 0; i < Memo1->Lines.Count(); ++i) {
    const std::string& linha = Memo1->Lines[i];
    if (framework::TiraEspacos(linha).empty()) continue;
    const std::string ate_aqui = framework::TiraEspacos(almoxarifados);
    almoxarifados = ate_aqui.empty() ? linha : ate_aqui + "," + linha;
  }
  ppLabelAlmoxarifado->Caption = almoxarifados;
  ppLabelDataProgramada->Caption = cxDataEntrega->Text();
}

}  // namespace orv::stock
