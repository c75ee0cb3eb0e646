#include "printing/fixed/Consultas.h"

#include "framework/U_RotinasGerais.h"
#include "framework/U_DataModule_Library.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/application.h"

namespace orv::printing::fixed {

namespace {

using Linhas = std::vector<std::string>;

void Junta(Linhas& a, const Linhas& b) { a.insert(a.end(), b.begin(), b.end()); }

// The outer query's parties: the value, or DIVERSOS when the rows of a line have several.
const Linhas kPartes = {
    "       DECODE(CONSIGNATARIO_INI, CONSIGNATARIO_FIM, CONSIGNATARIO_INI, 'DIVERSOS') CONSIGNATARIO,",
    "       DECODE(DESTINO_INI, DESTINO_FIM, DESTINO_INI, 'DIVERSOS') DESTINO,",
    "       DECODE(ENDERECO_DESTINO_INI, ENDERECO_DESTINO_FIM, ENDERECO_DESTINO_INI, 'DIVERSOS') ENDERECO_DESTINO",
};

// The inner query's columns up to the seal number.
const Linhas kColunasOrigem = {
    "  FROM (SELECT DECODE(C.DESCRICAO,NULL,NVL(PROD.DESCRICAO_CERTIFICADO,PROD.DESCRICAO_FATURAMENTO), C.DESCRICAO) DESCRICAO,",
    "               PROD.ESPECIE_VOLUME NATUREZA_VOLUME,",
    "               EMPRESA.CIDADE||' - '||EMPRESA.UF PONTO_EMBARQUE,",
    "               EMPRESA.CIDADE,",
    "               EMPRESA.ENDERECO||' '||EMPRESA.NUMERO ENDERECO_ORIGEM,",
    "               EMPRESA.RAZAO_SOCIAL REMETENTE,",
    "               MAX(NVL(NOTA.MARCA, ' ')) MARCA,",
    "               MIN(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_INI,",
    "               MAX(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_FIM,",
    "               EMPRESA.ESTABELECIMENTO_ORIGEM,",
    "               EMPRESA.RAZAO_SOCIAL EMBARCADOR,",
    "               SUBSTR(TORVA_FRO.DESCRICAO_EQUIPAMENTO(ROMANEIO.CODIGO_VEICULO),1,100)||' PLACA: '||ROMANEIO.PLACA_VEICULO MEIO_TRANSPORTE,",
    "               ROMANEIO.PLACA_VEICULO,",
    "               MIN(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_INI,",
    "               MAX(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_FIM,",
    "               MIN(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_INI,",
    "               MAX(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_FIM,",
    "               TO_CHAR(ROMANEIO.DATA_SAIDA, 'HH24:MI') HORA_LACRE,",
    "               ROMANEIO.NUMERO_LACRE,",
};

// Quantity and weight of a product line (a certificate composition's share of them), the
// print's totals and the issue date.
const Linhas kColunasQuantidades = {
    "               DECODE(NVL(C.QUANTIDADE,0), 0, SUM(ITEM.QUANTIDADE), SUM(ITEM.QUANTIDADE) * NVL(C.QUANTIDADE,0)) QUANTIDADE,",
    "               DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * NVL(C.PERCENTUAL,0))/100)) PESO,",
    "               COUNT(*) OVER() QUANTIDADE_TOTAL,",
    "               SUM(DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * NVL(C.PERCENTUAL,0))/100))) OVER() PESO_TOTAL,",
    "               NOTA.DATA_EMISSAO,",
};

// The invoices of the orders under key 0 that are issued or authorised, with their items.
const Linhas kOrigemCondicoes = {
    "          FROM TORVA_MAT.NOTA_SAIDA NOTA,",
    "               TORVA_FIN.CLIENTE,",
    "               TORVA_FIS.EMPRESA,",
    "               TORVA_VEN.ROMANEIO,",
    "               TORVA_VEN.ITEM_SAIDA_PRODUTO ITEM,",
    "               TORVA_VEN.PRODUTO PROD,",
    "               TORVA_VEN.PEDIDO PED,",
    "               TORVA_VEN.COMPOSICAO_CERTIFICADO C",
    "         WHERE NOTA.CODIGO_CLIENTE = CLIENTE.CODIGO_CLIENTE",
    "           AND NOTA.CODIGO_EMPRESA = EMPRESA.CODIGO_EMPRESA",
    "           AND NOTA.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO",
    "           AND NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA",
    "           AND NOTA.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO",
    "           AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO",
    "           AND PED.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO",
    "           AND ITEM.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO(+)",
    "           AND PED.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM TORVA.CLAUSULA_IN WHERE CHAVE=0)",
    "           AND (NOTA.SITUACAO = 'G' OR NOTA.SITUACAO = 'I')",
};

// The group-by from the company's city-state to the composition's percentage: the company's
// address-number as the statement writes it, and the columns of the statement's own after the
// issue date.
Linhas Agrupamento(const std::string& endereco_empresa, const Linhas& meio) {
  Linhas r = {
      "                  EMPRESA.CIDADE||' - '||EMPRESA.UF,",
      "                  EMPRESA.CIDADE,",
      "                  " + endereco_empresa + ",",
      "                  EMPRESA.RAZAO_SOCIAL,",
      "                  EMPRESA.ESTABELECIMENTO_ORIGEM,",
      "                  EMPRESA.RAZAO_SOCIAL,",
      "                  ROMANEIO.NUMERO_LACRE,",
      "                  ROMANEIO.DATA_SAIDA,",
      "                  ROMANEIO.CODIGO_VEICULO,",
      "                  ROMANEIO.PLACA_VEICULO,",
      "                  NOTA.DATA_EMISSAO,",
  };
  Junta(r, meio);
  Junta(r, {"                  C.QUANTIDADE,", "                  C.PERCENTUAL,"});
  return r;
}

}  // namespace

std::vector<std::string> SqlRelatorioPorNota(bool com_observacao) {
  Linhas r = {"SELECT TMP.*,"};
  Junta(r, kPartes);
  if (com_observacao) {
    r.back() += ",";
    r.push_back("       COUNT(1) OVER(PARTITION BY NOTAS) QTDE_ITEM_NOTA");
  }
  Junta(r, kColunasOrigem);
  r.push_back("               NOTA.NOTA_SAIDA NOTAS,");
  Junta(r, kColunasQuantidades);
  Junta(r, {"               PROD.SIF,", "               PROD.CODIGO_PRODUTO,"});
  r.push_back(com_observacao ? "               PED.SEQUENCIAL_PEDIDO," : "               PED.SEQUENCIAL_PEDIDO");
  if (com_observacao) r.push_back("               PED.OBSERVACAO_CERTIFICADO");
  Junta(r, kOrigemCondicoes);
  Junta(r, {"         GROUP BY PROD.DESCRICAO_CERTIFICADO,", "                  PROD.DESCRICAO_FATURAMENTO,",
            "                  PROD.ESPECIE_VOLUME,", "                  PROD.CODIGO_PRODUTO,"});
  Junta(r, Agrupamento(com_observacao ? "EMPRESA.ENDERECO||' ' ||EMPRESA.NUMERO" : "EMPRESA.ENDERECO||' '||EMPRESA.NUMERO",
                       {"                  NOTA.NOTA_SAIDA,", "                  PED.SEQUENCIAL_PEDIDO,",
                        "                  PROD.SIF,"}));
  if (com_observacao) Junta(r, {"                  C.DESCRICAO,", "                  PED.OBSERVACAO_CERTIFICADO) TMP"});
  else r.push_back("                  C.DESCRICAO) TMP");
  r.push_back(" ORDER BY NOTAS, CODIGO_PRODUTO");
  return r;
}

std::vector<std::string> SqlRelatorioGuia() {
  Linhas r = {"SELECT TMP.*,",
              "       DECODE(NOTA_INI, NOTA_FIM, TO_CHAR(NOTA_INI), NOTA_INI||' a '||NOTA_FIM) NOTAS,"};
  Junta(r, kPartes);
  Junta(r, kColunasOrigem);
  Junta(r, {"               MIN(MIN(NOTA.NOTA_SAIDA)) OVER() NOTA_INI,",
            "               MAX(MAX(NOTA.NOTA_SAIDA)) OVER() NOTA_FIM,"});
  Junta(r, kColunasQuantidades);
  Junta(r, {"               EMPRESA.SIF,", "               PROD.SEQUENCIAL_PRODUTO,",
            "               PROD.CODIGO_PRODUTO,", "               PED.SEQUENCIAL_PEDIDO"});
  Junta(r, kOrigemCondicoes);
  Junta(r, {"         GROUP BY PROD.DESCRICAO_CERTIFICADO,", "                  PROD.DESCRICAO_FATURAMENTO,",
            "                  PROD.ESPECIE_VOLUME,", "                  PROD.SEQUENCIAL_PRODUTO,",
            "                  PROD.CODIGO_PRODUTO,"});
  Junta(r, Agrupamento("EMPRESA.ENDERECO||' '||EMPRESA.NUMERO",
                       {"                  PED.SEQUENCIAL_PEDIDO,", "                  EMPRESA.SIF,"}));
  Junta(r, {"                  C.DESCRICAO) TMP", " ORDER BY CODIGO_PRODUTO"});
  return r;
}

void AbreRelatorioPorNota(IConsulta& relatorio, bool com_observacao) {
  relatorio.SetSQL(SqlRelatorioPorNota(com_observacao));
  relatorio.Open();
}

void AbreRelatorioGuia(IConsulta& relatorio) {
  relatorio.Close();
  relatorio.SetSQL(SqlRelatorioGuia());
  relatorio.Open();
}

void GravaChaveZeroDaSelecao(TF_CertificadoInspecao& tela) {
  framework::ApagaClausulaIn(0);
  IGradeSelecao& grade = tela.DBGrid2();
  for (int i = 0; i < grade.SelectedCount(); ++i) {
    grade.GotoSelected(i);
    framework::GravaClausulaIn(0, rtl::Variant(tela.Q_Pedidos().AsFloat("SEQUENCIAL_PEDIDO")));
  }
}

TRemetenteEmbarcador RegraCorvelina(const std::string& remetente_relatorio, std::string remetente,
                                    std::string embarcador) {
  if (remetente_relatorio != "CORVELINA") return {std::move(remetente), std::move(embarcador)};
  auto q = framework::DataModule_Library->NovaQuery();
  q->SQL().Add("Select Razao_Social");
  q->SQL().Add("  from torva_fis.empresa");
  q->SQL().Add(" where codigo_empresa = 3");
  q->Open();
  return {q->IsEmpty() ? std::string() : q->FieldByName("Razao_Social").AsString(),
          "FRIGORIFICO LORQUIN LTDA"};
}

rtl::TDateTime DataFaturamento(const IConsulta& relatorio) {
  const rtl::TDateTime hoje = rtl::Date(ui::Application().GetClock());
  auto q = framework::DataModule_Library->NovaQuery();
  // The company is bound, never written into the statement.
  q->SQL().Add("SELECT Torva_ven.pkg_nota_saida.data_faturamento(:CODIGO_EMPRESA) Data_Faturamento ");
  q->SQL().Add("  FROM dual ");
  if (relatorio.IsNull("CODIGO_EMPRESA")) q->ParamByName("CODIGO_EMPRESA").Clear();
  else q->ParamByName("CODIGO_EMPRESA").SetAsInteger(static_cast<int>(relatorio.AsFloat("CODIGO_EMPRESA")));
  try {
    q->Open();
  } catch (const rtl::EDatabaseError&) {
    return hoje;
  }
  if (q->IsEmpty() || q->FieldByName("Data_Faturamento").IsNull()) return hoje;
  return q->FieldByName("Data_Faturamento").AsDateTime();
}

}  // namespace orv::printing::fixed
