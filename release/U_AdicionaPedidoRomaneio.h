#pragma once
// TF_AdicionaPedidoRomaneio, "Adiciona Pedido ao Romaneio": the screen on which a user builds a
// load list (TORVA_VEN.ROMANEIO) out of closed sales orders. The left grid lists the orders that
// may still join a load list, the right grid the orders of the load list shown; ">" / ">>" add,
// "<" / "<<" remove, the arrows move an order in the loading sequence, "&Enviar Expedição" sends
// the load list to dispatch and "Romaneio" opens an undispatched load list of the user.
// TF_AdicionaPedidoRomaneioCarregamento (U_AdicionaPedidoRomaneioCarregamento.h) is its twin for
// companies that load by loading order; both derive from TF_AdicionaPedidoRomaneioBase, which
// holds what they share, and differ where that header says.
//
// The order list opens it from "&Gerar Romaneio": it writes the listed orders under key 2 of
// TORVA.CLAUSULA_IN, creates the form through the application object into
// F_AdicionaPedidoRomaneio, sets vFiltro_digitacao_pedido ('R' by sales region, else by sales
// team), may narrow Q_PedidosRegiao and Q_PedidosEquipe by replacing "/*FILTRO_PEDIDOS*/", shows
// it modally and releases it. While shown the form reads the list through ListaPedidos
// (release/ListaPedidosRomaneio.h): its company, period, rights, parameters and its load-list
// checks.
//
// Every add step, removal and dispatch is one change of the database: it runs in the
// transaction guard on the list's database (joining one the host has open), so a failure at any
// of its statements writes nothing of it. The user is asked everything first (new or chosen load
// list, the chooser, each overdue client's confirmation and second user, the checks' messages);
// the step then writes, without asking anything, so that no other user waits on an answer; what
// the user answered No to, or what a check refused, is left out. Under the step's transaction
// the load list is checked to still exist and not to have gone to dispatch meanwhile; when it
// has, the step is undone and the user told so. The moves run the database's own committing
// blocks.
//
// A caller gets its form from a TFabricaAdicionaPedidoRomaneio member (the real form unless a
// test puts a stand-in's maker in Cria), which hands it the list; ShowModal is virtual (it hides
// the form's own, so call it through these classes). The dispatch taxpayer check comes from
// FabricaExpedicao.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/C_Single_Form5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/edits.h"
#include "platform/ui/stdctrls.h"
#include "release/ListaPedidosRomaneio.h"
#include "services/U_ExpedicaoNovoConsultaClienteSefaz.h"

namespace orv::release {

// What both load-list forms have: fields, components, queries and the routines they share.
// Members marked "0231 form only" are null on the twin.
class TF_AdicionaPedidoRomaneioBase : public framework::TF_Single_Form5 {
 public:
  ~TF_AdicionaPedidoRomaneioBase() override;

  // ---- fields
  // Comma-separated order ids: the ids being added, then the ids of the load list shown.
  std::string clausula_in;
  // Id of the load list shown, as text; empty when none.
  std::string sequencial_romaneio;
  int ordem = 0;
  // The highest loading order of the load list, advanced as orders are added.
  int ordem_carregamento = 0;
  // Entries of sequencialPedidosIncluir used by the add step.
  int count = 0;
  // The load list was chosen in the chooser (or, on the twin, reopened with "Romaneio"): new
  // orders take the next loading orders instead of a renumbering.
  bool existe_romaneio = false;
  // 'R': orders are picked by sales region; anything else: by sales team.
  std::string vFiltro_digitacao_pedido;
  // The ids of one add step (any number of them).
  std::vector<double> sequencialPedidosIncluir;

  // ---- components
  ui::TSpeedButton* b_enviar;
  ui::TSpeedButton* b_Romaneio;
  ui::TPanel* Panel1;
  ui::TCheckBox* chkMeusPedidos;  // 0231 form only
  ui::TRadioGroup* rdgNomeSocialRazaoSocial;
  ui::TCheckBox* CHK_FiltroData;
  ui::TDateEdit* EDT_DataInicial;
  ui::TDateEdit* EDT_DataFinal;
  ui::TButton* B_Filtrar;
  ui::TGroupBox* GroupBox1;
  ui::TDBGrid* DBGrid1;
  ui::TPanel* Panel4;
  ui::TButton* b_Adiciona_Todos;
  ui::TButton* b_Adiciona;
  ui::TButton* b_Remove_Todos;
  ui::TButton* b_Remove;
  ui::TGroupBox* GroupBox2;
  ui::TDBGrid* DBGrid2;
  ui::TPanel* Panel3;
  ui::TSpeedButton* b_Sobe;
  ui::TSpeedButton* b_Desce;
  ui::TPanel* Panel2;
  ui::TLabel* Label1;
  ui::TEdit* Edit1;
  ui::TLabel* Label2;
  ui::TLabel* Label4;
  ui::TLabel* Label3;
  ui::TLabel* Label5;

  // ---- data (all on "Data_Base")
  // The order query behind DBGrid1; the form copies one of the four source texts into it.
  data::TQuery* Q_Pedidos;
  data::TDataSource* DS_Pedidos;
  // The source texts: by sales region and by sales team, with and without the delivery-date
  // window; never opened. The first two hold "/*FILTRO_PEDIDOS*/" on the 0231 form.
  data::TQuery* Q_PedidosRegiao;
  data::TQuery* Q_PedidosEquipe;
  data::TQuery* Q_PedidoRegiaoFiltroData;
  data::TQuery* Q_PedidoEquipeFiltroData;
  // The orders of one load list (CODIGO_EMPRESA, ROMANEIO), behind DBGrid2.
  data::TQuery* Q_Pedido_Romaneio;
  data::TDataSource* DS_Pedido_Romaneio;
  data::TQuery* Q_OrdemCarregamento;
  data::TQuery* Q_Marchant;
  data::TQuery* Q_VerificaRoteirizacao;
  data::TQuery* Q_Inverte_Ordem;  // 0231 form only

  // The dispatch taxpayer check, one per dispatch, owned by this form.
  services::TFabricaExpedicaoConsultaClienteSefaz FabricaExpedicao;
  // The order list that opened the form (its factory sets it); null: none is open.
  TListaPedidosRomaneio* ListaPedidos = nullptr;

  virtual ui::TModalResult ShowModal();

  // ---- routines of both forms
  // "Romaneio" is enabled and shown while the user has an undispatched load list.
  void HabilitaBotaoRomaneio();
  // Lays the grids and panels out for the form's width (or the width it is taking).
  void AjustaPaineis();
  void AjustaPaineis(int largura);
  // The six add, remove and move buttons on, unless the load list went to a routing system and
  // the user may not change such a load list.
  void HabilitaBotoesRomaneio(double romaneio);
  // Warning and silent abort for a load list integrated with a routing system when the user
  // may not change one.
  void ValidaRomaneioIntegrado(double romaneio);
  // The load list again, the current order kept; Label4 its number of orders.
  void ReposicionaRegistro();
  // Reopens the order query with its text and the filter parameters.
  void ReabrePedidos();
  // Sorts the grid's query by the column (the marker lines of its SQL).
  void CliqueTitulo(ui::TColumn* Column);
  // Decides the load list from the current order row, asking the user when he may choose: a
  // new one (created by the step's writes, CriaRomaneio, with the row's values of now) or one
  // chosen in the chooser (sequencial_romaneio, existe_romaneio); may stop. Writes nothing.
  void DefineRomaneio();
  // The cost object of the order's category; empty when it has none.
  std::string BuscaObjetoCusto(double pedido);
  void AtualizaOrdemCarregamento(double pedido, int nova_ordem);

  // ---- handlers of both forms
  void FormCreate(ui::TObject* Sender);
  void FormCanResize(ui::TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize);
  void rdgNomeSocialRazaoSocialPropertiesChange(ui::TObject* Sender);
  void CHK_FiltroDataClick(ui::TObject* Sender);
  void B_FiltrarClick(ui::TObject* Sender);
  void b_RomaneioClick(ui::TObject* Sender);
  void b_RemoveClick(ui::TObject* Sender);
  void b_Remove_TodosClick(ui::TObject* Sender);
  void b_SobeClick(ui::TObject* Sender);
  void b_DesceClick(ui::TObject* Sender);
  void b_EnviarClick(ui::TObject* Sender);
  void FormClose(ui::TObject* Sender, ui::TCloseAction& Action);
  void Q_Pedido_RomaneioAfterOpen(data::TDataSet& DataSet);
  void Q_Pedido_RomaneioAfterScroll(data::TDataSet& DataSet);
  void Q_PedidosAfterOpen(data::TDataSet& DataSet);

 protected:
  // carregamento: the twin that loads by loading order.
  TF_AdicionaPedidoRomaneioBase(ui::TComponent* owner, bool carregamento);

  // The order query's source text as set up at show, and which kind it is.
  std::string FSQLRomaneio;
  bool FIsRegiao = false;
  bool FIsEquipe = false;
  // FILTRAR_DATA as decided at show (0231 form).
  int filtrar_data_ = 1;

  // The order list; "A lista de pedidos não está aberta." without one.
  TListaPedidosRomaneio& Lista() const;
  // "/*PRG# 0231*/" or "/*PRG# 6544*/".
  const char* Prg() const { return carregamento_ ? "/*PRG# 6544*/" : "/*PRG# 0231*/"; }
  bool Carregamento() const { return carregamento_; }
  // The filter parameters into the order query (and FILTRAR_DATA on the 0231 form).
  void ParametrosFiltro();
  // The source text of the kind (region or team) into the order query, the filter parameters,
  // open.
  void AbrePedidosFonte();
  // The load list again (company, sequencial_romaneio); Label4 its number of orders.
  void AtualizaRomaneio();
  // The "no load list shown" state: load list closed, captions and totals, buttons.
  void SemRomaneio();
  // clausula_in := the load list's ids, Label5 := its weight (when it has orders).
  void TotaisRomaneio();
  // The load list's orders numbered 1, 2, 3 in its display order; with ultima the last row
  // becomes current afterwards.
  void NumeraPelaPosicao(bool ultima);
  // The selected (or every) row of DBGrid1 walked in grid order.
  void PercorreSelecionados(const std::function<void()>& visita);
  // Whether the current order row of the order grid is a marchant order.
  bool Marchant() const;
  // One add or removal step as one change of the list's database: run guarded; when it fails
  // after writing, the form shows again what the database holds. passo only writes and reads:
  // it asks nothing. An ERomaneioIndisponivel it raises is told to the user after the rollback,
  // with the form back to showing no load list, and ends the step silently.
  void Altera(const std::function<void()>& passo);
  // What the step decided before it writes: DefineRomaneio's new load list, and the order
  // list's overdue-client check of each order (ConfirmaClientes).
  struct TNovoRomaneio {
    bool Cria = false;
    rtl::Variant CodigoEmpresa, DataSaida, SequencialRegiaoVenda;
    std::string ObjetoCusto, ModalidadeFrete;
  };
  TNovoRomaneio novo_romaneio_;
  struct TInclusaoPedido {
    std::string Usuario;  // who allowed the order to join, and when
    rtl::TDateTime Data = 0;
  };
  // The order list's overdue-client check for each order in turn (it may ask for a
  // confirmation and a second user): the orders it lets in, with who allowed them and when.
  void ConfirmaClientes(const std::vector<double>& pedidos);
  // The check's answer for the order; null when it stays out.
  const TInclusaoPedido* Confirmado(double pedido) const;
  // Under the step's transaction: the new load list DefineRomaneio decided (its id into
  // sequencial_romaneio), or the check that the load list chosen or shown is still there and
  // not dispatched (ConfereRomaneio).
  void DefineOuConfereRomaneio();
  void CriaRomaneio();
  // ERomaneioIndisponivel when the load list sequencial_romaneio is gone or dispatched.
  void ConfereRomaneio();
  data::TDatabase& BaseLista() const;
  // Runs a write of the step (the step wrote something).
  void Executa(data::TQuery& q);
  // A query for one statement on "Data_Base".
  static rtl::Unowned<data::TQuery> Consulta(const std::string& sql);
  // The load list's loading order of its last order before the step (Q_OrdemCarregamento; 0
  // for none).
  int OrdemCarregamento();

 private:
  void MontaTela();
  void MontaConsultas();
  void RemovePedidos(bool todos);
  void EnviaExpedicao();

  const bool carregamento_;
  bool alterou_ = false;
  std::map<double, TInclusaoPedido> confirmados_;
};

class TF_AdicionaPedidoRomaneio : public TF_AdicionaPedidoRomaneioBase {
 public:
  explicit TF_AdicionaPedidoRomaneio(ui::TComponent* owner);
  ~TF_AdicionaPedidoRomaneio() override;

  // "Selecione o(s) pedido(s)..." ">" (and a double click in DBGrid1); ">>".
  void b_AdicionaClick(ui::TObject* Sender);
  void b_Adiciona_TodosClick(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  void chkMeusPedidosClick(ui::TObject* Sender);
  void Q_PedidosBeforeOpen(data::TDataSet& DataSet);
  // For the first qtde ids: each order that the overdue-client check let in (ConfirmaClientes,
  // asked before the step writes) joins the load list with who allowed it and when; a refused
  // order is skipped.
  void IncluiPedidosRomaneio(int qtde, const std::vector<double>& ids, const std::string& romaneio);
};

// How a caller gets its load-list form, owned by owner: Cria makes it, then the form gets the
// order list it reads (the list that holds the factory sets ListaPedidos).
template <class TForm>
struct TFabricaRomaneio {
  std::function<TForm*(ui::TComponent* owner)> Cria = [](ui::TComponent* owner) {
    return ui::Create<TForm>(owner);
  };
  TListaPedidosRomaneio* ListaPedidos = nullptr;
  TForm* operator()(ui::TComponent* owner) const {
    TForm* form = Cria(owner);
    form->ListaPedidos = ListaPedidos;
    return form;
  }
};
using TFabricaAdicionaPedidoRomaneio = TFabricaRomaneio<TF_AdicionaPedidoRomaneio>;

// The form the order list has open (each library has its own); null while there is none.
extern TF_AdicionaPedidoRomaneio* F_AdicionaPedidoRomaneio;

}  // namespace orv::release
