#include "binding/U_Erro.h"

#include "framework/U_Relatorio_Default5.h"
#include "framework/U_RotinasGerais.h"
#include "framework/U_DataModule_Library.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/application.h"

namespace orv::binding {

TF_Erro* F_Erro = nullptr;
TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;
report::PrintSink* Impressora = nullptr;

namespace {

// Runs one statement or block on "Data_Base" on a query of its own.
void Executa(const std::string& sql) {
  if (framework::DataModule_Library == nullptr) throw rtl::EDatabaseError("Unknown database: Data_Base");
  auto q = framework::DataModule_Library->NovaQuery();
  q->SQL().Add(sql);
  q->ExecSQL();
}

}  // namespace

TF_Erro::TF_Erro(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("F_Erro");
  Caption = "Mensagem";
  BorderStyle = ui::bsNone;
  Position = ui::poScreenCenter;
  Color = ui::clWhite;
  Image1 = rtl::Create<ui::TImage>(this, "Image1");
  Image1->SetParent(this);
  Image2 = rtl::Create<ui::TImage>(this, "Image2");
  Image2->SetParent(this);
  Memo1 = rtl::Create<ui::TMemo>(this, "Memo1");
  Memo1->SetParent(this);
  Memo1->ReadOnly = true;
  Memo1->Font.Color = ui::clNavy;
  SpeedButton1 = rtl::Create<ui::TSpeedButton>(this, "SpeedButton1");
  SpeedButton1->SetParent(this);
  SpeedButton1->Caption = "&OK";
  SpeedButton1->OnClick = [this](ui::TObject* s) { SpeedButton1Click(s); };
  PopupMenu1 = rtl::Create<ui::TPopupMenu>(this, "PopupMenu1");
  Copiarinformaestcnicas1 = rtl::Create<ui::TMenuItem>(this, "Copiarinformaestcnicas1");
  Copiarinformaestcnicas1->Caption = "Copiar informações técnicas";
  Copiarinformaestcnicas1->OnClick = [this](ui::TObject* s) { Copiarinformaestcnicas1Click(s); };
  PopupMenu1->Items()->Add(Copiarinformaestcnicas1);
  Fechar1 = rtl::Create<ui::TMenuItem>(this, "Fechar1");
  Fechar1->Caption = "Fechar";
  Fechar1->ShortCut = ui::ShortCut(ui::VK_RETURN, {});
  Fechar1->OnClick = [this](ui::TObject* s) { SpeedButton1Click(s); };
  PopupMenu1->Items()->Add(Fechar1);
  Memo1->SetPopupMenu(PopupMenu1);
}

void TF_Erro::SpeedButton1Click(ui::TObject*) { ModalResult = ui::mrOk; }

void TF_Erro::Copiarinformaestcnicas1Click(ui::TObject*) {
  ui::Clipboard().AsText = "****** Mensagem Exibida ******\r\n" + Memo1->Text() +
                           "\r\n\r\n****** Mensagem Técnica ******\r\n" + sMensagemTecnica;
}

void TF_Erro::Translate(ui::TObject*, const std::exception& E) {
  const std::string mensagem = E.what();
  if (mensagem.find("CTB_ONLINE") == std::string::npos) MostraMensagem(mensagem);
  else TrataInconsistencia(mensagem);
}

void TF_Erro::MostraMensagem(const std::string& mensagem) {
  sMensagemTecnica = mensagem;
  std::string texto;
  try {
    if (framework::DataModule_Library == nullptr) throw rtl::EDatabaseError("Unknown database: Data_Base");
    auto q = framework::DataModule_Library->NovaQuery();
    q->SQL().Add("select torva.pkg_erro.mensagem_erro(:1) mensagem from dual");
    q->ParamByName("1").SetAsString(mensagem);
    q->Open();
    texto = q->FieldByName("mensagem").AsString();
  } catch (const std::exception&) {
    // The translation failed itself (a lost connection): the raw text, and no second round
    // through the handler.
    texto.clear();
  }
  Memo1->SetText(texto.empty() ? mensagem : texto);
  ModalResult = ui::mrNone;
  ShowModal();
}

void TF_Erro::TrataInconsistencia(const std::string& mensagem) {
  Executa("BEGIN  TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
  try {
    ui::Application().CreateForm(F_ProcessarContabilizacaoInconsistencia);
    TF_ProcessarContabilizacaoInconsistencia* lista = F_ProcessarContabilizacaoInconsistencia;
    try {
      lista->Q_Inconsistencia->Close();
      lista->Q_Inconsistencia->Open();
      if (!lista->Q_Inconsistencia->IsEmpty()) {
        lista->ShowModal();
      } else {
        // An empty list would make the failed action look like a success.
        MostraMensagem(mensagem);
      }
    } catch (...) {
      F_ProcessarContabilizacaoInconsistencia = nullptr;
      lista->Release();
      throw;
    }
    F_ProcessarContabilizacaoInconsistencia = nullptr;
    lista->Release();
  } catch (...) {
    Executa(
        "BEGIN  TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
        "TORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    throw;
  }
  Executa(
      "BEGIN  TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
      "TORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
}

// --- Inconsistency list -------------------------------------------------------------------

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(ui::TComponent* owner)
    : framework::TF_Single_Form5(owner) {
  SetName("F_ProcessarContabilizacaoInconsistencia");
  Caption = "Inconsistências Contábeis";
  BorderIcons = {ui::biSystemMenu, ui::biMinimize, ui::biMaximize};
  Q_Inconsistencia = rtl::Create<data::TQuery>(this, "Q_Inconsistencia");
  Q_Inconsistencia->DatabaseName = "Data_Base";
  if (framework::DataModule_Library != nullptr) Q_Inconsistencia->SetSession(framework::DataModule_Library->Session);
  for (const char* linha : {"select i.*,", "       substr(i.descricao_erro, 1, 250) descricao",
                            "  from torva_fis.inconsistencia_contabilizacao i", "order by i.data,",
                            "         i.especie"})
    Q_Inconsistencia->SQL().Add(linha);
  DS_Inconsistencia = rtl::Create<data::TDataSource>(this, "DS_Inconsistencia");
  DS_Inconsistencia->SetDataSet(Q_Inconsistencia);

  cxGrid1 = rtl::Create<ui::TcxGrid>(this, "cxGrid1");
  cxGrid1->SetParent(this);
  cxGrid1->Align = ui::alClient;
  cxGrid1DBTableView1 = cxGrid1->CreateView<ui::TcxGridDBTableView>("cxGrid1DBTableView1");
  cxGrid1DBTableView1->DataController().SetDataSource(DS_Inconsistencia);
  cxGrid1DBTableView1->OptionsView.Footer = true;
  cxGrid1DBTableView1->OptionsView.GroupByBox = false;
  cxGrid1DBTableView1->OptionsData = {false, false, false};
  auto coluna = [this](const char* campo, const char* titulo, int largura) {
    ui::TcxGridDBColumn* c = cxGrid1DBTableView1->CreateColumn(std::string("cxGrid1DBTableView1") + campo);
    c->Caption = titulo;
    c->DataBinding.FieldName = campo;
    c->Width = largura;
    c->Options.Editing = false;
    return c;
  };
  cxGrid1DBTableView1CODIGO_EMPRESA = coluna("CODIGO_EMPRESA", "Empresa", 60);
  cxGrid1DBTableView1DATA = coluna("DATA", "Data", 80);
  cxGrid1DBTableView1CHAVE = coluna("CHAVE", "Chave", 100);
  cxGrid1DBTableView1ESPECIE = coluna("ESPECIE", "Espécie", 60);
  cxGrid1DBTableView1DOCUMENTO = coluna("DOCUMENTO", "Documento", 90);
  cxGrid1DBTableView1DESCRICAO = coluna("DESCRICAO", "Descrição", 500);
  cxGrid1DBTableView1->DataController().Summary().AddFooterItem(ui::skCount, "CODIGO_EMPRESA",
                                                                cxGrid1DBTableView1CODIGO_EMPRESA);
  cxGrid1->AddLevel(cxGrid1DBTableView1, "cxGrid1Level1");

  B_Imprime = framework::BotaoBarra(this, "B_Imprime", ToolBar1, "&Imprime", "Imprimir a relação");
  B_Imprime->OnClick = [this](ui::TObject* s) { B_ImprimeClick(s); };
  CriaRelatorio();
  OnCreate = [this](ui::TObject* s) { FormCreate(s); };
  OnShow = [this](ui::TObject* s) { FormShow(s); };
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(ui::TObject* Sender) {
  framework::TF_Single_Form5::FormCreate(Sender);
  sEmpresaContabil = framework::RazaoSocialEmpresa(framework::EmpresaAtual().AsDouble());
  const std::string hoje = rtl::DateToStr(framework::DataServidor());
  sPeriodoContabil = hoje + " a " + hoje;
  Q_Inconsistencia->Open();
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(ui::TObject* Sender) {
  framework::TF_Single_Form5::FormShow(Sender);
}

void TF_ProcessarContabilizacaoInconsistencia::CriaRelatorio() {
  Relatorio = std::make_unique<report::TReport>();
  report::TReport& r = *Relatorio;
  r.Name = "Relatorio";
  r.Title = "Relação Inconsistências Contabilização";
  r.DataSet = Q_Inconsistencia;
  r.DeviceType = "Printer";
  r.Printer = Impressora;
  r.BeforePrint = [this](report::TReport& sender) { RelatorioBeforePrint(sender); };
  const int largura = r.BandWidth();
  auto texto = [](report::TPrintable* p, int left, int top, int width, double size, bool bold) {
    p->Left = left;
    p->Top = top;
    p->Width = width;
    p->Font.Size = size;
    p->Font.Bold = bold;
  };
  auto rotulo = [&](report::TBand* band, const char* name, std::string caption, int left, int top, int width,
                    double size = 9, bool bold = false) {
    return report::AddLabel(*band, name, std::move(caption), left, top, width, size, bold);
  };
  auto linha = [&](report::TBand* band, const char* name, int top) {
    report::AddLine(*band, name, top, largura);
  };
  // The columns, left to right: left edge and width, shared by titles and fields.
  struct Coluna {
    int left, width;
  };
  constexpr Coluna empresa{0, 62}, especie{66, 55}, documento{125, 80}, descricao{210, 320}, data{535, 65},
      chave{605, 113};

  report::TBand* cabecalho = r.AddBand(report::BandType::PageHeader, "ppHeaderBand1");
  cabecalho->Height = 100;
  rotulo(cabecalho, "ppLabel1", r.Title, 0, 4, largura, 12, true)->Alignment = report::TextAlign::Center;
  rotulo(cabecalho, "ppLabel2", "Empresa:", 0, 34, 70, 9, true);
  pplbEmpresa = rotulo(cabecalho, "pplbEmpresa", "", 72, 34, 500);
  rotulo(cabecalho, "ppLabel3", "Período:", 0, 52, 70, 9, true);
  pplbPeriodo = rotulo(cabecalho, "pplbPeriodo", "", 72, 52, 300);
  linha(cabecalho, "ppLine1", 72);
  rotulo(cabecalho, "ppLabel4", "Empresa", empresa.left, 78, empresa.width, 9, true);
  rotulo(cabecalho, "ppLabel5", "Espécie", especie.left, 78, especie.width, 9, true);
  rotulo(cabecalho, "ppLabel6", "Documento", documento.left, 78, documento.width, 9, true);
  rotulo(cabecalho, "ppLabel7", "Descrição", descricao.left, 78, descricao.width, 9, true);
  rotulo(cabecalho, "ppLabel8", "Data", data.left, 78, data.width, 9, true);
  rotulo(cabecalho, "ppLabel9", "Chave", chave.left, 78, chave.width, 9, true);
  linha(cabecalho, "ppLine2", 96);

  report::TBand* detalhe = r.AddBand(report::BandType::Detail, "ppDetailBand1");
  detalhe->Height = 20;
  auto campo = [&](const char* name, const char* field, Coluna c) {
    auto* t = detalhe->Add<report::TDBText>(name);
    t->DataField = field;
    texto(t, c.left, 2, c.width, 8, false);
  };
  campo("ppDBText1", "CODIGO_EMPRESA", empresa);
  campo("ppDBText2", "ESPECIE", especie);
  campo("ppDBText3", "DATA", data);
  campo("ppDBText4", "CHAVE", chave);
  campo("ppDBText5", "DOCUMENTO", documento);
  auto* memo = detalhe->Add<report::TMemo>("ppDBMemo1");
  memo->DataField = "DESCRICAO_ERRO";
  texto(memo, descricao.left, 2, descricao.width, 8, false);
  memo->Height = 16;

  report::TBand* rodape = r.AddBand(report::BandType::PageFooter, "ppFooterBand1");
  rodape->Height = 30;
  linha(rodape, "ppLine3", 0);
  rotulo(rodape, "ppLabel10", framework::kLinhaProduto, 0, 8, 300);
  rotulo(rodape, "ppLabel11", "Emissão:", 430, 8, 52);
  auto* emissao = rodape->Add<report::TSysData>("ppSystemVariable1");
  emissao->Data = report::SysDataKind::Date;
  texto(emissao, 490, 8, 80, 9, false);
  rotulo(rodape, "ppLabel12", "Pag.:", 620, 8, 35);
  auto* pagina = rodape->Add<report::TSysData>("ppSystemVariable2");
  pagina->Data = report::SysDataKind::PageNumber;
  texto(pagina, 658, 8, 60, 9, false);
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(report::TReport&) {
  pplbEmpresa->Caption = sEmpresaContabil;
  pplbPeriodo->Caption = sPeriodoContabil;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(ui::TObject*) {
  if (Relatorio->Printer == nullptr) throw rtl::Exception("Nenhuma impressora instalada.");
  Relatorio->PrintDateTime = rtl::Now(ui::Application().GetClock());
  report::PrintReport(*Relatorio);
}

}  // namespace orv::binding
