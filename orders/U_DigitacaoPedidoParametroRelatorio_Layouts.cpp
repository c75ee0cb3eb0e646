// The three page reports of the order print: "Venda" (Report1), "Distribuição" (Report2) and
// model B (RepModeloB), A4 portrait with 6.35 mm margins.

#include <memory>
#include <string>
#include <vector>

#include "framework/U_RotinasTexto.h"
#include "orders/U_DigitacaoPedidoParametroRelatorio.h"
#include "platform/rtl/format.h"

namespace orv::orders {

namespace {

constexpr int kMargem = 24;  // 6.35 mm
constexpr const char* kCnpj = "99.999.999/9999-99";
constexpr const char* kAviso =
    "* Divergência: Favor Verificar ! Produto com problemas cadastrais (Ex: Grupo de ICMS)";

// The digits of value in the mask's '9' places, '_' for the missing ones; the mask's other
// characters as they stand (a value stored without them).
std::string Mascara(std::string_view mascara, std::string_view valor) {
  const std::string digitos = framework::ApenasDigitos(valor);
  if (digitos.empty()) return {};
  std::string r;
  size_t i = 0;
  for (char c : mascara) r += c != '9' ? c : i < digitos.size() ? digitos[i++] : '_';
  return r;
}

// Builds one report's bands with running names.
class Desenho {
 public:
  explicit Desenho(report::TReport& r, std::string sufixo) : r_(r), sufixo_(std::move(sufixo)) {}
  report::TLabel* Rotulo(report::TBand* b, std::string caption, int left, int top, int width, double size = 8,
                         bool bold = true) {
    return report::AddLabel(*b, Nome("Label"), std::move(caption), left, top, width, size, bold);
  }
  report::TDBText* Campo(report::TBand* b, const char* field, int left, int top, int width, double size = 8,
                         const char* formato = "") {
    auto* t = report::AddText<report::TDBText>(*b, Nome("DBText"), left, top, width, size);
    t->DataField = field;
    t->DisplayFormat = formato;
    return t;
  }
  // A label and its field after it.
  report::TDBText* Par(report::TBand* b, std::string caption, const char* field, int left, int top, int lw,
                       int fw) {
    Rotulo(b, std::move(caption), left, top, lw);
    return Campo(b, field, left + lw + 2, top, fw);
  }
  std::string Nome(const char* tipo) { return std::string("pp") + tipo + sufixo_ + "_" + std::to_string(++seq_); }

 private:
  report::TReport& r_;
  std::string sufixo_;
  int seq_ = 0;
};

void Direita(report::TPrintable* p) { p->Alignment = report::TextAlign::Right; }

struct ColunaItem {
  const char* titulo;
  const char* campo;
  int left, width;
  const char* formato;
  bool soma;
  double size;
};

}  // namespace

void TF_DigitacaoPedidoParametroRelatorio::CriaRelatorios() {
  Report1 = MontaRelatorio(0);
  Report2 = MontaRelatorio(2);
  RepModeloB = MontaRelatorio(3);
  Report1->BeforePrint = [this](report::TReport& r) { Report1BeforePrint(r); };
  Report2->BeforePrint = [this](report::TReport& r) { Report2BeforePrint(r); };
  RepModeloB->BeforePrint = [this](report::TReport& r) { RepModeloBBeforePrint(r); };
}

// layout 0 "Venda", 2 "Distribuição", 3 model B.
std::unique_ptr<report::TReport> TF_DigitacaoPedidoParametroRelatorio::MontaRelatorio(int layout) {
  const bool venda = layout == 0, modelo_b = layout == 3, distribuicao = layout == 2;
  auto r = std::make_unique<report::TReport>();
  r->Name = venda ? "Report1" : distribuicao ? "Report2" : "RepModeloB";
  r->Title = "Pedidos de Venda";
  r->DataSet = Q_Pedidos;
  r->LeftMargin = r->RightMargin = r->TopMargin = r->BottomMargin = kMargem;
  r->DeviceType = "Screen";
  const int largura = r->BandWidth();
  Desenho d(*r, venda ? "1" : distribuicao ? "2" : "B");

  // Page header: logo, title, rule.
  report::TBand* cabecalho = r->AddBand(report::BandType::PageHeader, "ppHeaderBand1");
  cabecalho->Height = 62;
  report::TImage* logo = cabecalho->Add<report::TImage>(venda ? "ppImage1" : distribuicao ? "ppImage2" : "ppImageB");
  logo->Width = 120;
  logo->Height = 50;
  logo->Stretch = true;
  (venda ? ppImage1 : distribuicao ? ppImage2 : ppImageB) = logo;
  d.Rotulo(cabecalho, "Pedidos de Venda", 0, 16, largura, 12)->Alignment = report::TextAlign::Center;
  report::AddLine(*cabecalho, d.Nome("Line"), 56, largura);

  // Order header.
  report::TBand* grupo = r->AddBand(report::BandType::GroupHeader, distribuicao ? "ppGroupHeaderBand1"
                                                                  : venda       ? "ppGroupHeaderBand2"
                                                                                : "ppGroupHeaderBandB");
  grupo->GroupField = "NUMERO_PEDIDO";
  report::TLabel* cnpj_empresa = nullptr;
  report::TLabel* cnpj_cliente = nullptr;
  if (distribuicao) {
    grupo->Height = 76;
    d.Rotulo(grupo, "Número Pedido:", 0, 4, 136, 12);
    report::AddText<report::TDBText>(*grupo, "ppDBText1", 140, 4, 200, 12, true)->DataField = "NUMERO_PEDIDO";
    d.Par(grupo, "Cliente:", "NOME_CLIENTE", 0, 26, 60, 600);
    d.Par(grupo, "Cidade:", "CLIENTE_CIDADE", 0, 42, 60, 240);
    d.Par(grupo, "UF:", "CLIENTE_UF", 310, 42, 30, 40);
    d.Par(grupo, "CEP:", "CLIENTE_CEP", 390, 42, 40, 100);
    d.Par(grupo, "Data Emissão:", "DATA_EMISSAO", 0, 58, 90, 100);
    d.Par(grupo, "Data Entrega:", "DATA_ENTREGA", 200, 58, 90, 100);
    d.Par(grupo, "Data Embarque:", "DATA_FATURAMENTO", 400, 58, 100, 100);
    grupo->BeforePrint = [this](report::TBand&, bool&) { ppDBText1Print(); };
    grupo->AfterPrint = [this](report::TBand& b) { ppGroupHeaderBand1AfterPrint(b); };
  } else {
    grupo->Height = 148;
    d.Rotulo(grupo, "Número Pedido:", 0, 4, 95);
    report::AddText<report::TDBText>(*grupo, venda ? "ppDBText20" : "ppDBText20B", 97, 4, 100, 8, true)->DataField =
        "NUMERO_PEDIDO";
    d.Par(grupo, "Romaneio:", "SEQUENCIAL_ROMANEIO", 200, 4, 62, 70);
    d.Par(grupo, venda ? "Ordem de Entrega:" : "Ordem Entrega:", "ORDEM_CARREGAMENTO", 340, 4, 110, 60);
    d.Par(grupo, "Situação:", "SITUACAO_PED", 520, 4, 58, 160);
    d.Par(grupo, "Empresa:", "RAZAO_SOCIAL_EMPRESA", 0, 20, 60, 420);
    d.Rotulo(grupo, "CNPJ:", 520, 20, 40);
    cnpj_empresa = d.Rotulo(grupo, "", 562, 20, 180, 8, false);
    d.Par(grupo, "Agente:", "RAZAO_SOCIAL_REPRESENTANTE", 0, 36, 60, 500);
    d.Par(grupo, venda ? "Data Emissão:" : "Emissão:", "DATA_EMISSAO", 0, 52, 90, 100);
    d.Par(grupo, "Data Entrega:", "DATA_ENTREGA", 200, 52, 90, 100);
    d.Par(grupo, "Cliente:", "NOME_CLIENTE", 0, 68, 60, 440);
    d.Rotulo(grupo, "CNPJ:", 520, 68, 40);
    cnpj_cliente = d.Rotulo(grupo, "", 562, 68, 180, 8, false);
    d.Par(grupo, "Endereço:", "ENDERECO_CLIENTE", 0, 84, 60, 600);
    d.Par(grupo, "Cidade:", "CLIENTE_CIDADE", 0, 100, 60, 240);
    d.Par(grupo, "UF:", "CLIENTE_UF", 310, 100, 30, 40);
    d.Par(grupo, "CEP:", "CLIENTE_CEP", 390, 100, 40, 100);
    d.Par(grupo, "Categoria:", "DESCRICAO_CATEGORIA", 0, 116, 70, 600);
    d.Par(grupo, venda ? "Tabela Preço:" : "Tabela de Preço:", "DESCRICAO_TABELA_PRECO", 0, 132, 100, 180);
    d.Par(grupo, "Condição Pgto:", "DESCRICAO_CONDICAO_PAGAMENTO", 290, 132, 90, 150);
    d.Par(grupo, "Espécie Pgto:", "DESCRICAO_ESPECIE_COBRANCA", 530, 132, 80, 136);
    grupo->BeforePrint = [this, cnpj_empresa, cnpj_cliente](report::TBand&, bool&) {
      cnpj_empresa->Caption = Mascara(kCnpj, Q_Pedidos->FieldByName("CNPJ_EMPRESA").AsString());
      cnpj_cliente->Caption = Mascara(kCnpj, Q_Pedidos->FieldByName("CGC_CLIENTE").AsString());
      ppDBText20Print();
    };
    grupo->AfterPrint = [this](report::TBand& b) { ppGroupHeaderBand2AfterPrint(b); };
  }
  (distribuicao ? ppGroupHeaderBand1 : venda ? ppGroupHeaderBand2 : ppGroupHeaderBandB) = grupo;

  // The order's items: a sub-report of the (one-row) detail band.
  report::TBand* detalhe = r->AddBand(report::BandType::Detail, "ppDetailBand1");
  detalhe->Height = 0;
  auto itens = std::make_unique<report::TReport>();
  itens->Name = "ppSubReport" + std::string(venda ? "1" : distribuicao ? "2" : "B");
  itens->DataSet = Q_ItemPedido;
  std::vector<ColunaItem> colunas;
  if (venda)
    colunas = {{"Produto", "CODIGO_PRODUTO", 0, 50, "", false, 8},
               {"Descrição", "NOME", 54, 280, "", false, 8},
               {"Quantidade", "QUANTIDADE", 336, 70, "#,0.000;(#,0.000)", true, 8},
               {"Peso", "PESO_LIQUIDO", 408, 70, "#,0.000;(#,0.000)", true, 8},
               {"Un.", "TIPO_UNIDADE", 482, 34, "", false, 8},
               {"Val.Unitário", "VALOR_UNITARIO", 518, 70, "#,0.00", false, 8},
               {"Valor Total", "VALOR_TOTAL", 590, 96, "#,0.00;(#,0.00)", true, 8},
               {"Div", "PROBLEMA_CADASTRAL", 690, 24, "", false, 8}};
  else if (distribuicao)
    colunas = {{"Produto", "CODIGO_PRODUTO", 0, 60, "", false, 9},
               {"Descrição", "NOME", 64, 400, "", false, 9},
               {"Qtde. Solicitada", "QUANTIDADE", 470, 110, "#,0.000;(#,0.000)", true, 9},
               {"Unid.", "TIPO_UNIDADE", 590, 50, "", false, 9}};
  else
    colunas = {{"Item", nullptr, 0, 22, "00", false, 7},
               {"Produto", "COD_NOME_PRODUTO", 24, 170, "", false, 7},
               {"Quantidade", "QUANTIDADE", 196, 50, "#,0.00;(#,0.00)", false, 7},
               {"", "TIPO_UNIDADE", 248, 24, "", false, 7},
               {"Valor Un.", "VALOR_UNITARIO", 274, 46, "#,0.00", false, 7},
               {"Total Produto", "VALOR_TOTAL", 322, 56, "#,0.00;(#,0.00)", true, 7},
               {"ICMS (%)", "ALIQ_ICMS", 380, 34, "#,0.00;(#,0.00)", false, 7},
               {"IPI (%)", "ALIQ_IPI", 416, 30, "#,0.00;(#,0.00)", false, 7},
               {"Valor IPI", "VALOR_IPI", 448, 46, "#,0.00;(#,0.00)", true, 7},
               {"Total Item", "TOTAL_ITEM", 496, 56, "#,0.00;(#,0.00)", true, 7},
               {"Peso Bruto", "PESO_BRUTO", 554, 56, "#,0.000;(#,0.000)", true, 7},
               {"Peso Líquido", "PESO_LIQUIDO", 612, 56, "#,0.000;(#,0.000)", true, 7},
               {"Div", "PROBLEMA_CADASTRAL", 670, 20, "", false, 7}};
  report::TBand* titulos = itens->AddBand(report::BandType::ColumnHeader, "ppTitleBand1");
  titulos->Height = 18;
  report::TBand* item = itens->AddBand(report::BandType::Detail, "ppDetailBand4");
  item->Height = 14;
  report::TBand* totais = itens->AddBand(report::BandType::Summary, "ppSummaryBand1");
  totais->Height = 20;
  report::AddLine(*totais, d.Nome("Line"), 0, largura);
  d.Rotulo(totais, "TOTAL", 0, 4, 60);
  struct Soma {
    const char* campo;
    const char* formato;
    report::TLabel* rotulo;
  };
  auto somas = std::make_shared<std::vector<Soma>>();
  auto contador = std::make_shared<int>(0);
  report::TLabel* numero = nullptr;
  for (const ColunaItem& c : colunas) {
    report::TLabel* t = d.Rotulo(titulos, c.titulo, c.left, 2, c.width, c.size);
    if (c.campo == nullptr) {  // the item's running count within its order
      numero = d.Rotulo(item, "", c.left, 1, c.width, c.size, false);
      continue;
    }
    report::TDBText* f = d.Campo(item, c.campo, c.left, 1, c.width, c.size, c.formato);
    if (std::string_view(c.campo) == "VALOR_UNITARIO") (venda ? ppDBTextUnitario : ppDBTextUnitarioB) = f;
    if (*c.formato != '\0') {
      Direita(t);
      Direita(f);
    }
    if (c.soma) {
      report::TLabel* s = d.Rotulo(totais, "", c.left, 4, c.width, c.size);
      Direita(s);
      somas->push_back({c.campo, c.formato, s});
    }
  }
  report::AddLine(*titulos, d.Nome("Line"), 16, largura);
  if (modelo_b) {
    item->BeforePrint = [this, numero, contador](report::TBand& b, bool& p) {
      numero->Caption = rtl::FormatFloat("00", ++*contador);
      ppDetailBand4BeforePrint(b, p);
    };
    itens->BeforePrint = [contador](report::TReport&) { *contador = 0; };
  } else if (venda) {
    item->BeforePrint = [this](report::TBand& b, bool& p) { ppDetailBand4BeforePrint(b, p); };
  }
  totais->BeforePrint = [this, somas](report::TBand&, bool&) {
    for (Soma& s : *somas) {
      double total = 0;
      for (Q_ItemPedido->First(); !Q_ItemPedido->Eof(); Q_ItemPedido->Next())
        total += Q_ItemPedido->FieldByName(s.campo).AsFloat();
      s.rotulo->Caption = rtl::FormatFloat(s.formato, total);
    }
  };
  detalhe->SubReports.push_back(std::move(itens));

  // Order footer: observations and, but for "Distribuição", the cadastral notice.
  report::TBand* rodape_grupo = r->AddBand(report::BandType::GroupFooter, "ppGroupFooterBand1");
  rodape_grupo->Height = distribuicao ? 40 : 56;
  grupo->Footer = rodape_grupo;
  d.Rotulo(rodape_grupo, distribuicao ? "Observações:" : "Observações", 0, 4, 100);
  auto* obs = report::AddText<report::TMemo>(*rodape_grupo, d.Nome("DBMemo"), 0, 20, largura, 8);
  obs->DataField = "observacoes_concatenadas";
  if (!distribuicao) {
    report::TLabel* aviso = d.Rotulo(rodape_grupo, kAviso, 0, 38, largura, 8);
    aviso->Name = venda ? "ppLabelCadastro" : "ppLabelCadastroB";
    aviso->Font.Color = 0xFF0000;
    aviso->Enabled = false;
    (venda ? ppLabelCadastro : ppLabelCadastroB) = aviso;
  }

  // Page footer: rule, footer text, print date and time, page n of the count.
  report::TBand* rodape = r->AddBand(report::BandType::PageFooter, "ppFooterBand1");
  rodape->Height = 28;
  report::AddLine(*rodape, d.Nome("Line"), 0, largura);
  d.Rotulo(rodape, "Impressão de Pedidos de Venda", 0, 8, 200, 8, false);
  if (modelo_b) {
    d.Rotulo(rodape, "Usuário: ", 230, 8, 50, 8, false);
    d.Campo(rodape, "USUARIO_DIGITACAO", 282, 8, 120);
  }
  report::AddText<report::TSysData>(*rodape, d.Nome("SystemVariable"), 440, 8, 120, 8)->Data =
      report::SysDataKind::DateTime;
  auto* pagina = report::AddText<report::TSysData>(*rodape, d.Nome("SystemVariable"), 620, 8, 100, 8);
  pagina->Data = report::SysDataKind::PageNofM;
  pagina->Text = "Página ";
  return r;
}

}  // namespace orv::orders
