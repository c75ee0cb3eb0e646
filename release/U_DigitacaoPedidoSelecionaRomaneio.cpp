#include "release/U_DigitacaoPedidoSelecionaRomaneio.h"

#include "framework/U_DataModule_Library.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/dialogs.h"
#include "release/ConsultasLiberacao.h"
#include "release/U_AdicionaPedidoRomaneio.h"
#include "release/U_AdicionaPedidoRomaneioCarregamento.h"

namespace orv::release {

TF_DigitacaoPedidoSelecionaRomaneio* F_DigitacaoPedidoSelecionaRomaneio = nullptr;

using namespace orv::ui;

TF_DigitacaoPedidoSelecionaRomaneio::TF_DigitacaoPedidoSelecionaRomaneio(TComponent* owner) : TF_Single_Form5(owner) {
  SetName("F_DigitacaoPedidoSelecionaRomaneio");
  Caption = "Selecione o Romaneio";
  BorderStyle = bsDialog;
  Width = 260;
  Height = 130;
  B_Sair->Caption = "&Ok";
  SpeedButton3 = framework::BotaoBarra(this, "SpeedButton3", ToolBar1, "&Cancel", "Sair do programa");
  Sair1->Caption = "C&onfirma";
  Sair1->ShortCut = TextToShortCut("Enter");
  Label1 = Create<TLabel>(this, "Label1", this);
  Label1->Caption = "Romaneio";
  NumEdit1 = Create<framework::TNumEdit>(this, "NumEdit1", this);
  NumEdit1->SetAlignment(taRightJustify);
  NumEdit1->SetDecimals(0);
  NumEdit1->ShowSeparator = true;
  NumEdit1->TabStop = true;
  Label1->SetFocusControl(NumEdit1);
  SpeedButton1 = Create<TSpeedButton>(this, "SpeedButton1", this);
  SpeedButton1->Hint = "Pesquisa Romaneios";
  SpeedButton1->ShowHint = true;
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
  B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
  SpeedButton3->OnClick = [this](TObject* s) { SpeedButton3Click(s); };
}

TF_DigitacaoPedidoSelecionaRomaneio::~TF_DigitacaoPedidoSelecionaRomaneio() {
  if (F_DigitacaoPedidoSelecionaRomaneio == this) F_DigitacaoPedidoSelecionaRomaneio = nullptr;
}

void TF_DigitacaoPedidoSelecionaRomaneio::FormCreate(TObject* Sender) {
  TF_Single_Form5::FormCreate(Sender);
  vFiltroDigitacaoPedido = "R";
}

std::string TF_DigitacaoPedidoSelecionaRomaneio::SqlRomaneios(const std::string& filtro, bool um) {
  std::string sql =
      filtro == "R"
          ? "SELECT /*PRG# 0274*/ DISTINCT r.sequencial_romaneio \"Romaneio\", r.data \"Data\","
            " re.nome \"Região de Venda\"\n"
            "  FROM torva_ven.romaneio r, torva_fin.regiao_venda re, torva_fin.regiao_usuario ru\n"
            " WHERE re.sequencial_regiao_venda = r.sequencial_regiao_venda\n"
            "   AND ru.sequencial_regiao_venda = re.sequencial_regiao_venda\n"
            "   AND r.usuario_visto = ru.usuario\n"
          : "SELECT /*PRG# 0274*/ DISTINCT r.sequencial_romaneio \"Romaneio\", r.data \"Data\","
            " eqp.descricao \"Equipe de Venda\"\n"
            "  FROM torva_ven.romaneio r, torva_ven.pedido p, torva_ven.equipe_venda eqp,"
            " torva_ven.equipe_venda_usuario eqp_u\n"
            " WHERE p.sequencial_romaneio = r.sequencial_romaneio\n"
            "   AND p.id_equipe_venda = eqp_u.id_equipe_venda\n"
            "   AND eqp.id_equipe_venda = eqp_u.id_equipe_venda\n"
            "   AND r.usuario_visto = eqp_u.username\n";
  // The day of the load list not before today less 90 days; a load list sent to dispatch is
  // closed (it is offered no more).
  sql += "   AND r.numero_lacre IS NULL\n"
         "   AND NVL(r.expedido, 0) = 0\n"
         "   AND r.data >= TRUNC(SYSDATE) - 90";
  if (um) sql += "\n   AND r.sequencial_romaneio = :sequencial_romaneio";
  return sql;
}

void TF_DigitacaoPedidoSelecionaRomaneio::SpeedButton1Click(TObject*) {
  NumEdit1->SetFocus();
  const rtl::Variant escolhido = framework::F_PesquisaGlobal5->Open(SqlRomaneios(vFiltroDigitacaoPedido, false), 1, 2,
                                                                   3, framework::pgWordSearch, "");
  if (!escolhido.IsNull() && !escolhido.IsEmpty()) NumEdit1->SetValue(escolhido.AsDouble());
}

void TF_DigitacaoPedidoSelecionaRomaneio::B_SairClick(TObject* Sender) {
  const double romaneio = NumEdit1->Value();
  {
    rtl::Unowned<data::TQuery> q = framework::DataModule_Library->NovaQuery();
    q->SQL().SetText(SqlRomaneios(vFiltroDigitacaoPedido, true));
    q->ParamByName("sequencial_romaneio").SetAsFloat(romaneio);
    q->Open();
    if (q->IsEmpty()) {
      MessageDlg("Atenção! Romaneio não encontrado.", mtInformation, {mbOK});
      rtl::Abort();
    }
  }
  // The form the list opened, by the same rule the list chose it.
  TF_AdicionaPedidoRomaneioBase* form = nullptr;
  if (ListaPedidos != nullptr) {
    data::TQuery& parametros = ListaPedidos->Parametros();
    if (!parametros.Active()) parametros.Open();
    if (parametros.FieldByName("UTILIZA_ORDEM_CARREGAMENTO").AsInteger() != 0) {
      form = F_AdicionaPedidoRomaneioCarregamento;
    } else {
      form = F_AdicionaPedidoRomaneio;
    }
  }
  if (form == nullptr) form = dynamic_cast<TF_AdicionaPedidoRomaneioBase*>(Owner());
  if (form != nullptr) {
    form->sequencial_romaneio = NumeroSql(romaneio);
    form->existe_romaneio = true;
  }
  cancela = false;
  confirmado_ = true;
  TF_Single_Form5::B_SairClick(Sender);
}

void TF_DigitacaoPedidoSelecionaRomaneio::SpeedButton3Click(TObject*) {
  cancela = true;
  Close();
}

// Closed any other way than Ok, the choice is cancelled.
void TF_DigitacaoPedidoSelecionaRomaneio::FormClose(TObject*, TCloseAction&) {
  if (!confirmado_) cancela = true;
}

}  // namespace orv::release
