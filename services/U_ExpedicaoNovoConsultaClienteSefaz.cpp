#include "services/U_ExpedicaoNovoConsultaClienteSefaz.h"

#include <cstdio>

#include "framework/U_DataModule_Library.h"
#include "platform/data/transaction.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "services/U_ExpedicaoLogin.h"
#include "services/U_SEFAZ.h"

namespace orv::services {

using namespace orv::ui;

namespace {

const char* const kBorda = "+--------+-------------------------------+-----------------+------------+";

std::string Direita8(const std::string& numero) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%8s", numero.c_str());
  return buf;
}

}  // namespace

TF_ExpedicaoNovoConsultaClienteSefaz::TF_ExpedicaoNovoConsultaClienteSefaz(TComponent* owner)
    : TF_Single_Form5(owner) {
  SetName("F_ExpedicaoNovoConsultaClienteSefaz");
  Caption = "Consulta Cliente Sefaz";
  BorderStyle = bsDialog;
  lblConsultandoRomaneio = Create<TLabel>(this, "lblConsultandoRomaneio", this);
  lblConsultandoRomaneio->Caption = "Consultando Romaneio...";
  lblConsultandoRomaneio->Font.Style = {fsBold};
  lblConsultandoRomaneio->Font.Color = clNavy;
  barraProgressoConsulta = Create<TProgressBar>(this, "barraProgressoConsulta", this);
  redtResultado = Create<TRichEdit>(this, "redtResultado", this);
  redtResultado->ReadOnly = true;
  redtResultado->ScrollBars = TScrollStyle::ssVertical;
  redtResultado->FontName = "Lucida Console";
  F_SEFAZ = nullptr;
  OnShow = [this](TObject* s) { FormShow(s); };
  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  FormCreate(this);
}

void TF_ExpedicaoNovoConsultaClienteSefaz::FormCreate(TObject* Sender) {
  TF_Single_Form5::FormCreate(Sender);
  F_SEFAZ = Create<TF_SEFAZ>(this, "F_SEFAZ");
}

void TF_ExpedicaoNovoConsultaClienteSefaz::FormDestroy(TObject* Sender) {
  TF_Single_Form5::FormDestroy(Sender);
  if (F_SEFAZ != nullptr) std::exchange(F_SEFAZ, nullptr)->Free();
}

void TF_ExpedicaoNovoConsultaClienteSefaz::FormShow(TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  LimpaResultado();
}

void TF_ExpedicaoNovoConsultaClienteSefaz::FormActivate(TObject*) { executaConsultaSefaz(); }

void TF_ExpedicaoNovoConsultaClienteSefaz::executaConsultaSefaz() { ExecutaConsultaRomaneio(romaneioConsulta); }

void TF_ExpedicaoNovoConsultaClienteSefaz::gerenciaConsultaClienteSefaz(double romaneio) {
  romaneioConsulta = romaneio;
  if (RomaneioExigeConsultaSefaz(romaneio)) {
    ShowModal();
  } else {
    bloqueado = false;
    qtdeNaoConsultado = 0;
  }
}

bool TF_ExpedicaoNovoConsultaClienteSefaz::RomaneioExigeConsultaSefaz(double romaneio) {
  auto q = framework::DataModule_Library->NovaQuery();
  q->SQL().Add("SELECT SUM(NVL(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 1)) QTDE");
  q->SQL().Add("  FROM TORVA_VEN.PEDIDO PD, TORVA_VEN.CATEGORIA_PEDIDO CP");
  q->SQL().Add(" WHERE PD.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO");
  q->SQL().Add("   AND PD.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
  q->ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
  q->Open();
  return q->FieldByName("QTDE").AsFloat() > 0;
}

void TF_ExpedicaoNovoConsultaClienteSefaz::LimpaResultado() {
  barraProgressoConsulta->Position = 0;
  lblConsultandoRomaneio->Caption = "";
  redtResultado->Clear();
}

void TF_ExpedicaoNovoConsultaClienteSefaz::AdicionaLinhaResultado(const std::string& texto, TColor cor) {
  redtResultado->AddLine(texto, cor);
}

void TF_ExpedicaoNovoConsultaClienteSefaz::AdicionaBloqueado(const std::string& cliente) {
  sMsg = sMsg.empty() ? cliente : sMsg + "\r" + cliente;
}

std::string TF_ExpedicaoNovoConsultaClienteSefaz::TipoBloqueioCliente(const std::string& cliente) {
  auto q = framework::DataModule_Library->NovaQuery();
  q->SQL().Add("SELECT /*PRG# 9001*/ TIPO, MOTIVO FROM TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE");
  q->SQL().Add(" WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE");
  q->SQL().Add(" ORDER BY DATA DESC, ID_HISTORICO_BLOQUEIO DESC");
  q->ParamByName("CODIGO_CLIENTE").SetAsString(cliente);
  q->Open();
  return q->IsEmpty() ? std::string("N") : q->FieldByName("TIPO").AsString();
}

void TF_ExpedicaoNovoConsultaClienteSefaz::GravaOcorrenciaConsultaSefaz(const std::string& cnpj,
                                                                       const std::string& historico,
                                                                       const std::string& tipo,
                                                                       const std::string& retorno,
                                                                       const std::string& cliente) {
  auto q = framework::DataModule_Library->NovaQuery();
  for (const char* l : {"INSERT /*PRG #9001*/ INTO TORVA_FIN.OCORRENCIA_CLIENTE (",
                        "  SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, TIPO_CONSULTA, TIPO_OCORRENCIA,",
                        "  HISTORICO, DATA_CRIACAO, USUARIO, NOME_ARQUIVO, ARQUIVO)",
                        "VALUES (TORVA_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :CODIGO_CLIENTE, SYSDATE, :TIPO_CONSULTA, 0,",
                        "  :HISTORICO, SYSDATE, USER, :NOME_ARQUIVO, :ARQUIVO)"})
    q->SQL().Add(l);
  q->ParamByName("CODIGO_CLIENTE").SetAsString(cliente);
  q->ParamByName("TIPO_CONSULTA").SetAsString(tipo);
  q->ParamByName("HISTORICO").SetAsString(historico);
  if (retorno.empty()) {
    q->ParamByName("NOME_ARQUIVO").DataType = data::ftString;
    q->ParamByName("NOME_ARQUIVO").Clear();
    q->ParamByName("ARQUIVO").DataType = data::ftMemo;
    q->ParamByName("ARQUIVO").Clear();
  } else {
    q->ParamByName("NOME_ARQUIVO").SetAsString(cnpj + rtl::FormatDateTime("ddmmyyyy", rtl::Date(*Relogio)) + ".xml");
    rtl::TStringList linhas;
    linhas.SetText(retorno);
    q->ParamByName("ARQUIVO").SetAsMemo(linhas.Text());
  }
  q->ExecSQL();
}

void TF_ExpedicaoNovoConsultaClienteSefaz::BloqueiaClienteInativoSefaz(const std::string& cliente) {
  auto q = framework::DataModule_Library->NovaQuery();
  for (const char* l : {"INSERT /*PRG #9001*/ INTO TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE (",
                        "  ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO, CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO)",
                        "VALUES (TORVA_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE.NEXTVAL, SYSDATE,",
                        "  'NEGATIVADO - INATIVO NA SEFAZ', 'B', :CODIGO_CLIENTE, USER, 7)"})
    q->SQL().Add(l);
  q->ParamByName("CODIGO_CLIENTE").SetAsString(cliente);
  q->ExecSQL();
}

void TF_ExpedicaoNovoConsultaClienteSefaz::AtualizaSituacaoSefazPedido(const std::string& situacao, double pedido) {
  auto q = framework::DataModule_Library->NovaQuery();
  q->SQL().Add("UPDATE /*PRG #9001*/ TORVA_VEN.PEDIDO SET SITUACAO_SEFAZ_EXPEDICAO = :SITUACAO");
  q->SQL().Add(" WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
  q->ParamByName("SITUACAO").SetAsString(situacao);
  q->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
  q->ExecSQL();
}

void TF_ExpedicaoNovoConsultaClienteSefaz::ExecutaConsultaRomaneio(double romaneio) {
  bloqueado = false;
  qtdeNaoConsultado = 0;
  sMsg.clear();
  auto q = framework::DataModule_Library->NovaQuery();
  for (const char* l : {"SELECT /*PRG #9001*/ PD.SEQUENCIAL_PEDIDO,",
                        "       PD.CODIGO_EMPRESA, CL.CODIGO_CLIENTE, CL.CGC, CL.UF,",
                        "       SUBSTR(RPAD(nvl(CL.NOME_FANTAZIA, ' '), 22, ' '), 1, 22) NOME_FANTASIA,",
                        "       CL.TIPO_PESSOA, COUNT(1) OVER() TOTAL",
                        "  FROM TORVA_FIN.CLIENTE CL, TORVA_VEN.PEDIDO PD, TORVA_VEN.CATEGORIA_PEDIDO CP,",
                        "       TORVA_VEN.ROMANEIO R",
                        " WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = PD.SEQUENCIAL_CATEGORIA_PEDIDO",
                        "   AND R.SEQUENCIAL_ROMANEIO = PD.SEQUENCIAL_ROMANEIO",
                        "   AND CL.CODIGO_CLIENTE = PD.CODIGO_CLIENTE",
                        "   AND NVL(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 1) = 1",
                        "   AND PD.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
                        "   AND ((R.LOCAL_EXPEDICAO = 'M' AND PD.LOCAL_EXPEDICAO = 'L') OR (R.LOCAL_EXPEDICAO <> 'M'))"})
    q->SQL().Add(l);
  q->ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
  q->Open();
  if (q->IsEmpty()) {
    redtResultado->SetText("NÃO EXISTEM PEDIDOS PARA CONSULTAR");
    return;
  }
  barraProgressoConsulta->Max = q->FieldByName("TOTAL").AsInteger();
  lblConsultandoRomaneio->Caption = "Consultando o Romaneio... " + rtl::FloatToStr(romaneio);
  AdicionaLinhaResultado(kBorda, clBlack);
  AdicionaLinhaResultado("| PEDIDO | CLIENTE                       | SITUAÇÃO SEFAZ  |  BLOQUEADO |", clBlack);
  AdicionaLinhaResultado(kBorda, clBlack);
  for (; !q->Eof(); q->Next()) {
    barraProgressoConsulta->StepBy(1);
    const double pedido = q->FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
    const std::string cliente = q->FieldByName("CODIGO_CLIENTE").AsString();
    const std::string prefixo = "|" + Direita8(q->FieldByName("SEQUENCIAL_PEDIDO").AsString()) + "|" +
                                Direita8(cliente) + "-" + q->FieldByName("NOME_FANTASIA").AsString() + "|";
    if (TipoBloqueioCliente(cliente) == "B") {
      AdicionaLinhaResultado(prefixo + " NAO CONSULTADO  |     SIM    |", clRed);
      bloqueado = true;
      AdicionaBloqueado(cliente);
      continue;
    }
    if (q->FieldByName("TIPO_PESSOA").AsString() != "J") {
      AtualizaSituacaoSefazPedido("H", pedido);
      AdicionaLinhaResultado(prefixo + " HABILITADO      |     NÃO    |", clGreen);
      continue;
    }
    try {
      const std::string cnpj = q->FieldByName("CGC").AsString();
      const int r = F_SEFAZ->ConsultaCNPJ(q->FieldByName("CODIGO_EMPRESA").AsFloat(), cnpj,
                                          q->FieldByName("UF").AsString());
      const std::string retorno = F_SEFAZ->XMLCadastro.XML;
      // The order's writes are one change: a failure in any of them writes none.
      data::Transaction t(*framework::DataModule_Library->Database1);
      if (r == 0) {
        GravaOcorrenciaConsultaSefaz(cnpj, "Consulta Automática Sefaz", "Z", retorno, cliente);
        AtualizaSituacaoSefazPedido("H", pedido);
        t.Commit();
        AdicionaLinhaResultado(prefixo + " HABILITADO      |     NÃO    |", clGreen);
      } else if (r == 1) {
        GravaOcorrenciaConsultaSefaz(cnpj, "Consulta Automática Sefaz", "Z", retorno, cliente);
        BloqueiaClienteInativoSefaz(cliente);
        AtualizaSituacaoSefazPedido("B", pedido);
        t.Commit();
        AdicionaLinhaResultado(prefixo + " BLOQUEADO       |     SIM    |", clRed);
        bloqueado = true;
        AdicionaBloqueado(cliente);
      } else if (!F_SEFAZ->XMLCadastro.SituacaoRetorno.empty()) {
        // The registry answered and does not register the CNPJ in the state.
        GravaOcorrenciaConsultaSefaz(cnpj, "Consulta Automática Sefaz", "Z", retorno, cliente);
        AtualizaSituacaoSefazPedido("H", pedido);
        t.Commit();
        AdicionaLinhaResultado(prefixo + " ISENTO          |     NÃO    |", clGreen);
      } else {
        // No answer from the registry: the order waits for a release.
        GravaOcorrenciaConsultaSefaz(cnpj,
                                     "Não foi possível efetuar a consulta na Sefaz no momento da Expedição por "
                                     "problemas com conexão na Internet.",
                                     "Z", retorno, cliente);
        AtualizaSituacaoSefazPedido("N", pedido);
        t.Commit();
        AdicionaLinhaResultado(prefixo + " NAO CONSULTADO  |     NÃO    |", clBlack);
        qtdeNaoConsultado += 1;
      }
    } catch (const std::exception&) {
      AdicionaLinhaResultado("***ERRO NA CONSULTA A SEFAZ***", clRed);
    }
  }
  AdicionaLinhaResultado(kBorda, clBlack);
}

bool TF_ExpedicaoNovoConsultaClienteSefaz::validarPedidosSemConsulta() {
  TF_ExpedicaoLogin* login = Create<TF_ExpedicaoLogin>(this, "");
  bool conectou = false;
  std::string usuario;
  try {
    login->ShowModal();
    conectou = login->Conectou;
    usuario = login->Current_User;
  } catch (const rtl::EAbort&) {
    login->Free();
    throw;
  } catch (const FrontEndError&) {
    // The user's side failing is no failure of the login: it reaches the host as it is.
    login->Free();
    throw;
  } catch (const std::exception&) {
    login->Free();
    rtl::Abort();
  }
  login->Free();
  if (!conectou) return false;
  // The right is the proven account's, not the session's.
  auto q = framework::DataModule_Library->NovaQuery();
  q->SQL().Add("SELECT f.libera_pedido_sem_sintegra, f.username");
  q->SQL().Add("  FROM torva_rh.funcionario f");
  q->SQL().Add(" WHERE f.username = :USUARIO");
  q->ParamByName("USUARIO").SetAsString(usuario);
  q->Open();
  if (q->IsEmpty() || q->FieldByName("libera_pedido_sem_sintegra").IsNull() ||
      q->FieldByName("libera_pedido_sem_sintegra").AsInteger() != 1) {
    MessageDlg("Usuário sem permissão para Liberar Romaneio", mtWarning, {mbOK});
    rtl::Abort();
  }
  return true;
}

}  // namespace orv::services
