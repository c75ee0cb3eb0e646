#include "orders/U_DigitacaoPedidoParametroRelatorio.h"

#include <string>

#include "framework/U_Preview.h"
#include "framework/U_RotinasGerais.h"
#include "framework/U_DataModule_Library.h"
#include "binding/U_Erro.h"
#include "orders/ConsultaPedidos.h"
#include "orders/U_DigitacaoPedido.h"
#include "platform/base/utf8.h"
#include "platform/data/transaction.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/dialogs.h"

namespace orv::orders {

TF_DigitacaoPedidoParametroRelatorio* F_DigitacaoPedidoParametroRelatorio = nullptr;

using namespace orv::ui;

namespace {

constexpr int kColunas = 80;
constexpr const char* kTitulo = "Impressão de Pedidos";

// The first n characters of a text (a cell each on the page).
std::string Primeiros(std::string_view texto, int n) { return std::string(base::utf8::Left(texto, n)); }

data::TQuery* Consulta(TComponent* dono, const char* nome) { return framework::CriaConsulta(dono, nome); }

}  // namespace

TF_DigitacaoPedidoParametroRelatorio::TF_DigitacaoPedidoParametroRelatorio(TComponent* owner)
    : TF_Print_Form5(owner) {
  SetName("F_DigitacaoPedidoParametroRelatorio");
  Caption = kTitulo;
  Label5 = Create<TLabel>(this, "Label5", this);
  Label5->Caption = "Empresa";
  Label2 = Create<TLabel>(this, "Label2", this);
  Label2->Font.Style = TFontStyles{fsBold};
  RadioGroup1 = Create<TRadioGroup>(this, "RadioGroup1", this);
  RadioGroup1->Caption = "Layout";
  for (const char* item : {"Venda", "Venda (Matricial)", "Distribuição"}) RadioGroup1->Items.Add(item);
  RadioGroup1->SetItemIndex(0);
  RadioGroup2 = Create<TRadioGroup>(this, "RadioGroup2", this);
  RadioGroup2->Caption = "Formato Página";
  for (const char* item : {"Contínuo", "Um por Página", "Dois por Página"}) RadioGroup2->Items.Add(item);
  RadioGroup2->SetItemIndex(0);
  CheckBox2 = Create<TCheckBox>(this, "CheckBox2", this);
  CheckBox2->Caption = "Somente Pedidos não Impressos";
  CheckBox2->SetEnabled(false);
  RadioGroup1->OnClick = [this](TObject* s) { RadioGroup1Click(s); };
  RadioGroup2->OnClick = [this](TObject* s) { RadioGroup2Click(s); };

  Q_Pedidos = Consulta(this, "Q_Pedidos");
  Q_Pedidos->SQL().SetText(SqlPedidosImpressao());
  DS_Pedidos = Create<data::TDataSource>(this, "DS_Pedidos");
  DS_Pedidos->SetDataSet(Q_Pedidos);
  Q_ItemPedido = Consulta(this, "Q_ItemPedido");
  Q_ItemPedido->SQL().SetText(SqlItensImpressao());
  Q_ItemPedido->ParamByName("sequencial_pedido").DataType = data::ftFloat;
  DS_ItemPedido = Create<data::TDataSource>(this, "DS_ItemPedido");
  DS_ItemPedido->SetDataSet(Q_ItemPedido);
  Q_Pedido_Impresso = Consulta(this, "Q_Pedido_Impresso");
  Q_Pedido_Impresso->SQL().SetText(
      "UPDATE /*PRG# 0263*/ TORVA_VEN.PEDIDO SET IMPRESSO = 1 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
  Q_Pedido_Impresso->ParamByName("SEQUENCIAL_PEDIDO").DataType = data::ftInteger;

  RDprint1 = std::make_unique<print::TRDprint>("RDprint1");
  RDprint1->SetTamanhoQteLinhas(33);
  RDprint1->SetTamanhoQteColunas(kColunas);
  RDprint1->SetTamanhoQteLPP(print::TLPP::Seis);
  RDprint1->SetFonteTamanhoPadrao(print::TFonteTamanho::S10cpp);
  RDprint1->Modo = print::TModoImpressora::Epson;
  RDprint1->TransliteraAcentos = true;
  CriaRelatorios();

  // Both buttons end here; the base form's guard wraps them at creation.
  B_Visualiza->OnClick = [this](TObject* s) { B_ImprimeClick(s); };
  B_Imprime->OnClick = [this](TObject* s) { B_ImprimeClick(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
}

TF_DigitacaoPedidoParametroRelatorio::~TF_DigitacaoPedidoParametroRelatorio() {
  if (F_DigitacaoPedidoParametroRelatorio == this) F_DigitacaoPedidoParametroRelatorio = nullptr;
}

bool TF_DigitacaoPedidoParametroRelatorio::ModeloB() const {
  return F_DigitacaoPedido != nullptr && F_DigitacaoPedido->MainTable->Active() &&
         F_DigitacaoPedido->MainTable->FieldByName("MODELO_IMPRESSAO_PEDIDO").AsString() == "B";
}

void TF_DigitacaoPedidoParametroRelatorio::FormShow(TObject* Sender) {
  TF_Print_Form5::FormShow(Sender);
  if (ModeloB()) {
    RadioGroup1->SetItemIndex(0);
    RadioGroup2->SetItemIndex(1);
    RadioGroup1->SetEnabled(false);
    RadioGroup2->SetEnabled(false);
  }
  if (F_DigitacaoPedido != nullptr && F_DigitacaoPedido->Q_Empresa->Active())
    Label2->Caption = F_DigitacaoPedido->Q_Empresa->FieldByName("RAZAO_SOCIAL").AsString();
  CheckBox2->SetEnabled(false);
}

void TF_DigitacaoPedidoParametroRelatorio::RadioGroup1Click(TObject*) {
  CheckBox2->SetEnabled(RadioGroup1->ItemIndex() == 2);
  if (RadioGroup1->ItemIndex() == 1) RadioGroup2->SetItemIndex(2);
}

void TF_DigitacaoPedidoParametroRelatorio::RadioGroup2Click(TObject*) {
  if (RadioGroup1->ItemIndex() == 1 && RadioGroup2->ItemIndex() == 0) {
    MessageDlg("Opção não permitida para \"Venda (Matricial)\"", mtInformation, {mbOK});
    RadioGroup2->SetItemIndex(2);
  }
}

void TF_DigitacaoPedidoParametroRelatorio::AbreItens() {
  Q_ItemPedido->Close();
  Q_ItemPedido->ParamByName("sequencial_pedido").SetAsFloat(Q_Pedidos->FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
  Q_ItemPedido->Open();
}

// The notice follows the items open now: each order shows its own.
void TF_DigitacaoPedidoParametroRelatorio::AvisoCadastral() {
  bool problema = false;
  for (Q_ItemPedido->First(); !Q_ItemPedido->Eof(); Q_ItemPedido->Next())
    problema = problema || Q_ItemPedido->FieldByName("PROBLEMA_CADASTRAL").AsString() == "*";
  Q_ItemPedido->First();
  ppLabelCadastro->Enabled = problema;
  ppLabelCadastroB->Enabled = problema;
}

void TF_DigitacaoPedidoParametroRelatorio::B_ImprimeClick(TObject* Sender) {
  const bool visualiza = Sender == B_Visualiza;
  if (!visualiza && !PrintDialog1->Execute()) return;
  Q_Pedidos->Close();
  Q_Pedidos->Open();
  if (!Q_Pedidos->IsEmpty()) {
    AbreItens();
    AvisoCadastral();
  }
  impressos_.clear();
  const int layout = RadioGroup1->ItemIndex();
  struct Filtro {
    data::TQuery* q;
    ~Filtro() {
      q->SetFiltered(false);
      q->OnFilterRecord = nullptr;
    }
  } filtro{Q_Pedidos};
  if (!ModeloB() && layout == 2 && CheckBox2->Checked()) {
    Q_Pedidos->OnFilterRecord = [](data::TDataSet& ds, bool& aceita) {
      aceita = ds.FieldByName("IMPRESSO").AsInteger() == 0;
    };
    Q_Pedidos->SetFiltered(true);
  }
  if (ModeloB()) ImprimeRelatorio(*RepModeloB, visualiza);
  else if (layout == 0) ImprimeRelatorio(*Report1, visualiza);
  else if (layout == 1) ImprimeTexto(visualiza);
  else ImprimeRelatorio(*Report2, visualiza);
  if (!visualiza) MarcaImpressos();
}

void TF_DigitacaoPedidoParametroRelatorio::ImprimeRelatorio(report::TReport& relatorio, bool visualiza) {
  relatorio.Printer = Impressora != nullptr ? Impressora : binding::Impressora;
  struct Tela {
    report::TReport& r;
    ~Tela() { r.DeviceType = "Screen"; }
  } tela{relatorio};
  if (!visualiza) {
    relatorio.DeviceType = "Printer";
    report::PrintReport(relatorio);
    return;
  }
  // Orders seen in a preview are not marked.
  auto* preview = Create<framework::TF_Preview>(this);
  struct Libera {
    framework::TF_Preview* form;
    ~Libera() { form->Release(); }
  } libera{preview};
  preview->Execute(relatorio);
}

// Marks the printed orders. Inside a transaction the host holds open the marks join it and
// stay uncommitted with the host's work; otherwise they are committed on their own.
void TF_DigitacaoPedidoParametroRelatorio::MarcaImpressos() {
  if (impressos_.empty()) return;
  data::Transaction marcas(*framework::DataModule_Library->Database1);
  for (int id : impressos_) {
    Q_Pedido_Impresso->ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(id);
    Q_Pedido_Impresso->ExecSQL();
  }
  marcas.Commit();
  impressos_.clear();
}

// ---- text layout ---------------------------------------------------------------------------

void TF_DigitacaoPedidoParametroRelatorio::ImprimeTexto(bool visualiza) {
  const int formato = RadioGroup2->ItemIndex();
  RDprint1->SetTamanhoQteLinhas(formato == 2 ? 66 : 33);
  RDprint1->Titulo = kTitulo;
  report::PrintSink* impressora = Impressora != nullptr ? Impressora : binding::Impressora;
  // A preview keeps the job for the preview window; a print hands it to the printer.
  struct Guarda : report::PrintSink {
    void Submit(const report::PrintJob& job) override { trabalho = job; }
    report::PrintJob trabalho;
  } previa;
  if (!visualiza && impressora == nullptr) throw rtl::Exception("Nenhuma impressora instalada.");
  RDprint1->SetSaida(visualiza ? static_cast<report::PrintSink*>(&previa) : impressora);
  VisualizaTexto = visualiza;
  RDprint1->Abrir();
  struct Fecha {
    print::TRDprint& p;
    bool ok = false;
    ~Fecha() {
      if (ok || !p.Aberto()) return;
      p.SetSaida(nullptr);  // a failed run hands nothing on
      p.Fechar();
    }
  } fecha{*RDprint1};
  vQtdePedidos = 1;
  unsigned s = 1;
  for (Q_Pedidos->First(); !Q_Pedidos->Eof();) {
    ImprimePedidoTexto(s);
    impressos_.insert(Q_Pedidos->FieldByName("SEQUENCIAL_PEDIDO").AsInteger());
    Q_Pedidos->Next();
    if (Q_Pedidos->Eof()) break;  // no sheet after the last order
    if (formato != 2) {
      RDprint1->Novapagina();
      s = 1;
    } else if (vQtdePedidos < 2) {
      s = 35;
    } else {
      RDprint1->Novapagina();
      vQtdePedidos = 0;
      s = 1;
    }
    ++vQtdePedidos;
  }
  fecha.ok = true;
  RDprint1->Fechar();
  RDprint1->SetSaida(nullptr);
  if (!visualiza) return;
  auto* preview = Create<framework::TF_Preview>(this);
  struct Libera {
    framework::TF_Preview* form;
    ~Libera() { form->Release(); }
  } libera{preview};
  preview->Caption = kTitulo;
  preview->Execute(std::move(previa.trabalho), impressora);
}

void TF_DigitacaoPedidoParametroRelatorio::ImprimePedidoTexto(unsigned s0) {
  const int s = static_cast<int>(s0);
  print::TRDprint& p = *RDprint1;
  auto campo = [this](const char* nome) { return Q_Pedidos->FieldByName(nome).AsString(); };
  auto direita = [&p](int linha, const std::string& texto) {
    p.ImpF(linha, kColunas - base::utf8::Length(texto) + 1, texto, {print::TFonte::normal});
  };
  const std::string regua(kColunas, '-');
  p.Imp(s + 1, 2, "PEDIDO " + campo("NUMERO_PEDIDO"));
  direita(s + 1, "DATA " + campo("DATA_EMISSAO"));
  p.Imp(s + 2, 1, regua);
  p.Imp(s + 3, 2, Primeiros("CLIENTE    " + campo("CODIGO_CLIENTE") + " - " + campo("NOME_CLIENTE"), 49));
  p.Imp(s + 3, 50, Primeiros("VENDEDOR " + campo("NOME_FANTASIA_REPRESENTANTE"), 40));
  p.Imp(s + 4, 2, "ENDERECO   " + campo("CLIENTE_ENDERECO_NUMERO"));
  p.Imp(s + 4, 50, "BAIRRO   " + campo("CLIENTE_BAIRRO"));
  p.Imp(s + 5, 2, "CIDADE     " + campo("CLIENTE_CIDADE") + "-" + campo("CLIENTE_UF"));
  p.Imp(s + 5, 50, "FONE     " + campo("FONE_CLIENTE"));
  p.Imp(s + 6, 2, "COND PAGTO " + campo("DESCRICAO_CONDICAO_PAGAMENTO") + " - " + campo("ESPECIE_COBRANCA"));
  p.Imp(s + 7, 1, regua);
  p.Imp(s + 8, 2, "PRODUTO");
  p.Imp(s + 8, 10, "DESCRIÇÃO");
  p.Imp(s + 8, 52, "UNID.");
  p.Imp(s + 8, 60, "QTDE");
  direita(s + 8, "UNITÁRIO");
  p.Imp(s + 9, 1, regua);

  AbreItens();
  const bool quatro = Q_ItemPedido->FieldByName("QTDE_DECIMAL").AsInteger() >= 3;
  int linha = s + 10;
  for (Q_ItemPedido->First(); !Q_ItemPedido->Eof(); Q_ItemPedido->Next()) {
    if (linha > s + 28) {
      // The mark stays inside this order's block, below its last item line.
      direita(s + 29, "**Continua**");
      p.Novapagina();
      linha = s + 11;
    }
    auto item = [this](const char* nome) -> data::TField& { return Q_ItemPedido->FieldByName(nome); };
    p.Imp(linha, 2, item("CODIGO_PRODUTO").AsString());
    p.Imp(linha, 10, Primeiros(item("NOME").AsString(), 40));
    p.Imp(linha, 52, item("TIPO_UNIDADE_MEDIDA_PRODUTO").AsString());
    p.Imp(linha, 60, rtl::FormatFloat(",0.00#", item("QUANTIDADE").AsFloat()));
    direita(linha, rtl::FormatFloat(quatro ? ",0.0000#" : ",0.00#", item("VALOR_UNITARIO").AsFloat()));
    ++linha;
  }
  // The closing lines move one down when the last item took their first line.
  const int fim = linha > s + 28 ? s + 29 : s + 28;
  p.Imp(fim, 3, "FAVOR CONFERIR A MERCADORIA NO ATO DA ENTREGA");
  p.Imp(fim + 1, 3, "NAO ACEITAREMOS RECLAMACOES POSTERIORES");
}

// ---- page reports --------------------------------------------------------------------------

void TF_DigitacaoPedidoParametroRelatorio::PreparaRelatorio(report::TReport& relatorio, report::TBand& grupo,
                                                            report::TImage& logo) {
  grupo.NewPage = false;
  if (logo.Enabled && logos_carregados_.insert(&logo).second) {
    try {
      logo.Picture = framework::LogotipoEmpresa();
    } catch (...) {
      logo.Picture = nullptr;  // no logo, no message
    }
  }
  vQtdePedidos = 1;
  grupo.NewPage = ModeloB() && &relatorio == RepModeloB.get() ? true : RadioGroup2->ItemIndex() == 1;
}

void TF_DigitacaoPedidoParametroRelatorio::Report1BeforePrint(report::TReport& r) {
  PreparaRelatorio(r, *ppGroupHeaderBand2, *ppImage1);
}
void TF_DigitacaoPedidoParametroRelatorio::Report2BeforePrint(report::TReport& r) {
  PreparaRelatorio(r, *ppGroupHeaderBand1, *ppImage2);
}
void TF_DigitacaoPedidoParametroRelatorio::RepModeloBBeforePrint(report::TReport& r) {
  PreparaRelatorio(r, *ppGroupHeaderBandB, *ppImageB);
}

void TF_DigitacaoPedidoParametroRelatorio::ppDBText1Print() { AbreItens(); }

void TF_DigitacaoPedidoParametroRelatorio::ppDBText20Print() {
  AbreItens();
  AvisoCadastral();
}

void TF_DigitacaoPedidoParametroRelatorio::ppDetailBand4BeforePrint(report::TBand&, bool&) {
  const char* formato = Q_ItemPedido->FieldByName("QTDE_DECIMAL").AsInteger() < 3 ? "#,0.00" : "#,0.0000";
  ppDBTextUnitario->DisplayFormat = formato;
  ppDBTextUnitarioB->DisplayFormat = formato;
}

void TF_DigitacaoPedidoParametroRelatorio::ContaPedidoNaPagina(report::TBand& grupo) {
  impressos_.insert(Q_Pedidos->FieldByName("SEQUENCIAL_PEDIDO").AsInteger());
  ++vQtdePedidos;
  if (RadioGroup2->ItemIndex() != 2 || &grupo == ppGroupHeaderBandB) return;
  if (vQtdePedidos < 3) {
    grupo.NewPage = false;
  } else {
    grupo.NewPage = true;
    vQtdePedidos = 1;
  }
}

void TF_DigitacaoPedidoParametroRelatorio::ppGroupHeaderBand1AfterPrint(report::TBand& b) { ContaPedidoNaPagina(b); }
void TF_DigitacaoPedidoParametroRelatorio::ppGroupHeaderBand2AfterPrint(report::TBand& b) { ContaPedidoNaPagina(b); }

}  // namespace orv::orders
