// The load-list forms' screen: panels, the client-name switch, the delivery-date window, the
// title sort, the load list shown and its buttons, "Romaneio" and the routing-system lock.

#include <algorithm>

#include "framework/U_DataModule_Library.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "release/U_AdicionaPedidoRomaneio_Interno.h"

namespace orv::release {

using namespace orv::ui;

void TF_AdicionaPedidoRomaneioBase::FormCreate(TObject* Sender) {
  TF_Single_Form5::FormCreate(Sender);
  WindowState = wsMaximized;
}

// The panels are laid out when the form is made and for the width a window gives it (the
// width it takes, not the one it leaves: laid out for the old one they would stand one resize
// behind the window).
void TF_AdicionaPedidoRomaneioBase::FormCanResize(TObject*, int& NewWidth, int&, bool&) { AjustaPaineis(NewWidth); }

void TF_AdicionaPedidoRomaneioBase::AjustaPaineis() { AjustaPaineis(Width); }

void TF_AdicionaPedidoRomaneioBase::AjustaPaineis(int largura) {
  GroupBox1->Width = (largura - Panel3->Width - Panel4->Width) / 2;
  Panel4->Left = GroupBox1->Width;
  GroupBox2->Left = GroupBox1->Width + Panel4->Width;
  GroupBox2->Width = GroupBox1->Width - 10;
  Panel3->Left = GroupBox2->Left + GroupBox2->Width;
  Label1->Left = GroupBox2->Left;
  Label1->Width = 62;
  Edit1->Left = Label1->Left + Label1->Width + 2;
  Edit1->Width = std::max(0, GroupBox2->Left + GroupBox2->Width - Edit1->Left);
  Panel2->Width = largura;
}

void TF_AdicionaPedidoRomaneioBase::rdgNomeSocialRazaoSocialPropertiesChange(TObject*) {
  const bool fantasia = rdgNomeSocialRazaoSocial->ItemIndex() == 0;
  for (TDBGrid* grade : {DBGrid1, DBGrid2}) {
    TColumn& sexta = grade->Columns()[5];
    sexta.FieldName = fantasia ? "FANTASIA" : "RAZAO_SOCIAL_CLIENTE";
    sexta.Title.Caption = fantasia ? "Nome Fantasia" : "Razão Social";
    grade->ColumnsChanged();
  }
}

void TF_AdicionaPedidoRomaneioBase::CHK_FiltroDataClick(TObject*) {
  const rtl::TDateTime hoje = rtl::Date(Application().GetClock());
  EDT_DataInicial->SetDate(hoje);
  EDT_DataFinal->SetDate(hoje);
  const bool marcado = CHK_FiltroData->Checked();
  for (TControl* c : std::initializer_list<TControl*>{EDT_DataInicial, EDT_DataFinal, B_Filtrar}) c->SetEnabled(marcado);
  if (!marcado) {
    EDT_DataInicial->SetDate(0);
    EDT_DataFinal->SetDate(0);
  }
}

void TF_AdicionaPedidoRomaneioBase::B_FiltrarClick(TObject*) {
  ControlesSuspensos suspensos(*Q_Pedidos);
  Q_Pedidos->Close();
  if (FIsRegiao) Q_Pedidos->SQL().SetText(Q_PedidoRegiaoFiltroData->SQL().Text());
  if (FIsEquipe) Q_Pedidos->SQL().SetText(Q_PedidoEquipeFiltroData->SQL().Text());
  Q_Pedidos->ParamByName("DATA_INICIAL_FILTRO").SetAsDate(EDT_DataInicial->Date());
  Q_Pedidos->ParamByName("DATA_FINAL_FILTRO").SetAsDate(EDT_DataFinal->Date());
  Q_Pedidos->Open();
}

void TF_AdicionaPedidoRomaneioBase::CliqueTitulo(TColumn* Column) {
  if (Column == nullptr || Column->Grid().DataSource() == nullptr) return;
  auto* q = dynamic_cast<data::TQuery*>(Column->Grid().DataSource()->DataSet());
  if (q == nullptr) return;
  TScreen& tela = Application().Screen();
  struct Ampulheta {
    TScreen& tela;
    ~Ampulheta() { tela.Cursor = crDefault; }
  } ampulheta{tela};
  tela.Cursor = crHourGlass;
  std::vector<std::string> linhas = q->SQL().Lines();
  const auto ultima = std::find_if(linhas.rbegin(), linhas.rend(), [](const std::string& l) {
    return l.find("/* Clausula ORDER BY */") != std::string::npos;
  });
  if (ultima != linhas.rend()) {
    linhas.erase(std::prev(ultima.base()), linhas.end());
  } else {
    linhas.push_back("/* Clausula WHERE */");
  }
  std::string campo;
  for (char c : Column->FieldName) campo += c == '"' ? std::string("\"\"") : std::string(1, c);
  linhas.push_back("/* Clausula ORDER BY */");
  linhas.push_back("ORDER BY \"" + campo + "\"");
  std::string texto;
  for (const std::string& l : linhas) texto += l + "\n";
  q->SQL().SetText(texto);
  q->Open();
}

void TF_AdicionaPedidoRomaneioBase::HabilitaBotaoRomaneio() {
  rtl::Unowned<data::TQuery> q = Consulta(std::string("SELECT ") + Prg() +
                                          " 1 FROM torva_ven.romaneio WHERE usuario_visto = USER AND expedido = 0");
  q->Open();
  const bool tem = !q->IsEmpty();
  b_Romaneio->SetEnabled(tem);
  b_Romaneio->SetVisible(tem);
}

namespace {

// Whether the load list went to a routing system that the user may not change (which one in
// roteirizador).
bool BloqueadoPeloRoteirizador(data::TQuery& verifica, const char* prg, double romaneio, std::string& roteirizador) {
  verifica.Close();
  verifica.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
  verifica.Open();
  roteirizador = verifica.FieldByName("ROTEIRIZADOR").AsString();
  if (verifica.FieldByName("POSSUI_ROTEIRIZACAO").AsInteger() != 1) return false;
  rtl::Unowned<data::TQuery> direito = framework::DataModule_Library->NovaQuery();
  direito->SQL().SetText(std::string("SELECT ") + prg +
                         " PERMITE_ALTERAR_ROM_INTEGRADO FROM TORVA_RH.FUNCIONARIO WHERE USERNAME = USER");
  direito->Open();
  return direito->IsEmpty() || direito->FieldByName("PERMITE_ALTERAR_ROM_INTEGRADO").AsInteger() != 1;
}

}  // namespace

void TF_AdicionaPedidoRomaneioBase::ValidaRomaneioIntegrado(double romaneio) {
  std::string roteirizador;
  if (!BloqueadoPeloRoteirizador(*Q_VerificaRoteirizacao, Prg(), romaneio, roteirizador)) return;
  MessageDlg("Atenção! Usuário sem permissão para alterar a carga de um romaneio que já foi integrado no " +
                 roteirizador + "! Verifique!",
             mtWarning, {mbOK});
  rtl::Abort();
}

void TF_AdicionaPedidoRomaneioBase::HabilitaBotoesRomaneio(double romaneio) {
  std::string roteirizador;
  const bool habilita = !BloqueadoPeloRoteirizador(*Q_VerificaRoteirizacao, Prg(), romaneio, roteirizador);
  for (TControl* b :
       std::initializer_list<TControl*>{b_Adiciona_Todos, b_Adiciona, b_Remove_Todos, b_Remove, b_Sobe, b_Desce})
    b->SetEnabled(habilita);
}

void TF_AdicionaPedidoRomaneioBase::b_RomaneioClick(TObject*) {
  const rtl::Variant escolhido = framework::F_PesquisaGlobal5->Open(
      std::string("SELECT ") + Prg() +
          " sequencial_romaneio \"Romaneio\", data \"Data\" FROM torva_ven.romaneio"
          " WHERE usuario_visto = USER AND expedido = 0",
      1, 1, 1, framework::pgWordSearch, "");
  if (escolhido.IsNull() || escolhido.IsEmpty()) return;
  const double romaneio = escolhido.AsDouble();
  ValidaRomaneioIntegrado(romaneio);
  sequencial_romaneio = NumeroSql(romaneio);
  AtualizaRomaneio();
  GroupBox2->Caption = " Romaneio Número - " + sequencial_romaneio;
  HabilitaBotoesRomaneio(romaneio);
  B_Sair->SetEnabled(false);
  b_enviar->SetEnabled(true);
  if (Carregamento()) existe_romaneio = true;
}

void TF_AdicionaPedidoRomaneioBase::ReposicionaRegistro() {
  const rtl::Variant pedido = Q_Pedido_Romaneio->Active() && !Q_Pedido_Romaneio->IsEmpty()
                                  ? Q_Pedido_Romaneio->FieldByName("SEQUENCIAL_PEDIDO").Value()
                                  : rtl::Variant::Null();
  AtualizaRomaneio();
  if (!pedido.IsNull()) Q_Pedido_Romaneio->Locate("sequencial_pedido", pedido);
  if (!Q_Pedido_Romaneio->IsEmpty()) Label4->Caption = Q_Pedido_Romaneio->FieldByName("QUANTIDADE_REGISTROS").AsString();
}

namespace {

void Formatos(data::TDataSet& ds) {
  if (data::TField* f = ds.FindField("VALOR_TOTAL")) f->SetDisplayFormat(",0.00");
  if (data::TField* f = ds.FindField("PESO_TOTAL_PEDIDO")) f->SetDisplayFormat("###,###0.000");
}

}  // namespace

void TF_AdicionaPedidoRomaneioBase::Q_PedidosAfterOpen(data::TDataSet& DataSet) {
  Formatos(DataSet);
  DBGrid1->ColumnsChanged();
  const bool linhas = !DataSet.IsEmpty();
  b_Adiciona->SetEnabled(linhas);
  b_Adiciona_Todos->SetEnabled(linhas);
}

void TF_AdicionaPedidoRomaneioBase::Q_Pedido_RomaneioAfterOpen(data::TDataSet& DataSet) {
  Formatos(DataSet);
  DBGrid2->ColumnsChanged();
  const bool linhas = !DataSet.IsEmpty();
  b_Remove->SetEnabled(linhas);
  b_Remove_Todos->SetEnabled(linhas);
  if (Carregamento()) B_Sair->SetEnabled(!linhas);
}

void TF_AdicionaPedidoRomaneioBase::Q_Pedido_RomaneioAfterScroll(data::TDataSet& DataSet) {
  // A walk over the rows (renumbering, totals) leaves the buttons to the row it ends on.
  if (DataSet.ControlsDisabled()) return;
  const bool sem_lotes = DataSet.FieldByName("QDTE_EXPEDIDO").AsFloat() <= 0;
  b_Remove->SetEnabled(sem_lotes);
  b_Remove_Todos->SetEnabled(sem_lotes);
  const int ordem_linha = DataSet.FieldByName("ORDEM_CARREGAMENTO").AsInteger();
  b_Sobe->SetEnabled(ordem_linha != 1);
  rtl::Unowned<data::TQuery> q = Consulta(std::string("select ") + Prg() +
                                          " max(ordem_carregamento) ordem from torva_ven.pedido\n"
                                          "where sequencial_romaneio = :romaneio");
  q->ParamByName("romaneio").SetAsFloat(DataSet.FieldByName("sequencial_romaneio").AsFloat());
  q->Open();
  b_Desce->SetEnabled(ordem_linha != q->FieldByName("ordem").AsInteger());
}

}  // namespace orv::release
