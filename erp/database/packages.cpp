#include "erp/database/packages.h"

#include <cctype>
#include <optional>

#include "platform/db/errors.h"
#include "platform/db/session.h"
#include "erp/database/packages_internal.h"

namespace orv::erp {
namespace {

using db::ParamDir;
using db::Params;
using db::RoutineCall;
using db::Value;

using paquete::Efeito;
using paquete::Function;
using paquete::In;
using paquete::Procedure;
using paquete::Recusa;
using paquete::Run;
using paquete::Select;

void SetSessionValue(RoutineCall& c, const char* name, Value v) {
  Run(c, std::string("SELECT ORV_SESSION_SET('") + name + "', :V) FROM DUAL", Params{{"V", std::move(v)}});
}

// A column of the current user's rights row.
db::RoutineBody Right(const char* column) {
  const std::string sql = std::string("SELECT ") + column + " FROM TORVA.PERMISSAO_USUARIO WHERE USERNAME = USER";
  return [sql](RoutineCall& c) { c.result = Select(c, sql); };
}

void ExigePedido(RoutineCall& c, const Value& pedido) {
  if (Select(c, "SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P", Params{{"P", pedido}})
          .as_text() == "0")
    Recusa("Pedido não encontrado.");
}

// The header columns the moved order takes over; the rest starts empty in the new company.
constexpr const char* kColunasMovidas =
    "NUMERO_PEDIDO, DATA_EMISSAO, SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, CODIGO_CLIENTE_REMESSA,"
    " CODIGO_REPRESENTANTE, ID_EQUIPE_VENDA, SEQUENCIAL_REGIAO_VENDA, SEQUENCIAL_TABELA_PRECO,"
    " SEQUENCIAL_CONDICAO_PAGAMENTO, ID_ESPECIE_COBRANCA, ID_SECAO_COMERCIAL, COMISSAO, DESCONTO_PROMOCIONAL,"
    " DESCONTO_CONCEDIDO, DESCONTO_ESPECIAL, DESCONTO_DUPLICATA, MERCADO, PEDIDO_CLIENTE, DATA_CHEGADA,"
    " DATA_ENTREGA, TIPO_FRETE, CODIGO_MODALIDADE_FRETE, VALOR_FRETE, SITUACAO_SINTEGRA, QUANTIDADE_PREVISTA,"
    " USUARIO_DIGITACAO, FORMA_PEDIDO, ORIGEM, OBSERVACAO, OBSERVACAO_NOTA";

// A copy of the order, with its items, opens in the destination company under a new id
// (TORVA_VEN.SQ_PEDIDO; SEQUENCIAL_PEDIDO_ORIGEM the old one, state 'A', open); the old
// order is cancelled and records where it went.
void MoverPedidoEmpresa(RoutineCall& c) {
  const Value& pedido = c.args[0];
  const Value& destino = c.args[1];
  ExigePedido(c, pedido);
  if (Select(c, "SELECT COUNT(*) FROM TORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E", Params{{"E", destino}})
          .as_text() == "0")
    Recusa("Empresa destino não encontrada.");
  if (Select(c, "SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P AND CODIGO_EMPRESA = :E",
             Params{{"P", pedido}, {"E", destino}})
          .as_text() != "0")
    Recusa("O pedido já pertence à empresa destino.");
  const Value novo = Select(c, "SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL");
  Run(c,
      std::string("INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO_ORIGEM,"
                  " SITUACAO, FECHADO, ") +
          kColunasMovidas + ") SELECT :N, :E, SEQUENCIAL_PEDIDO, 'A', 0, " + kColunasMovidas +
          " FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P",
      Params{{"N", novo}, {"E", destino}, {"P", pedido}});
  Run(c, "UPDATE TORVA_VEN.ITEM_PEDIDO SET SEQUENCIAL_PEDIDO = :N WHERE SEQUENCIAL_PEDIDO = :P",
      Params{{"N", novo}, {"P", pedido}});
  Run(c,
      "UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'C', DATA_CANCELAMENTO = SYSDATE, USUARIO_CANCELAMENTO = USER,"
      " CODIGO_EMPRESA_DESTINO = :E, DATA_DESTINO = SYSDATE, USUARIO_DESTINO = USER WHERE SEQUENCIAL_PEDIDO = :P",
      Params{{"E", destino}, {"P", pedido}});
}

struct KnownError {
  int code;
  const char* text;
};

constexpr KnownError kKnownErrors[] = {
    {1, "Registro já cadastrado."},
    {54, "Registro bloqueado por outro usuário. Tente novamente."},
    {1017, "Usuário ou senha inválidos."},
    {1400, "Campo obrigatório não informado."},
    {1403, "Registro não encontrado."},
    {1407, "Campo obrigatório não informado."},
    {1422, "A consulta retornou mais de um registro."},
    {1438, "Valor maior que o permitido para o campo."},
    {1476, "Divisão por zero."},
    {1722, "Número inválido."},
    {1830, "Data inválida."},
    {1839, "Data inválida."},
    {1840, "Data inválida."},
    {1841, "Data inválida."},
    {1843, "Data inválida."},
    {1847, "Data inválida."},
    {1849, "Data inválida."},
    {1850, "Data inválida."},
    {1851, "Data inválida."},
    {1852, "Data inválida."},
    {1858, "Data inválida."},
    {1861, "Data inválida."},
    {1862, "Data inválida."},
    {2290, "Valor não permitido para o campo."},
    {2291, "Registro relacionado não encontrado."},
    {2292, "Registro possui dependentes e não pode ser excluído."},
    {3113, "Conexão com o banco de dados perdida."},
    {3114, "Sem conexão com o banco de dados."},
    {12899, "Valor maior que o permitido para o campo."},
};

}  // namespace

std::string MensagemErro(std::string_view raw) {
  const char* known = nullptr;
  for (std::size_t i = raw.find("ORA-"); i != std::string_view::npos; i = raw.find("ORA-", i + 4)) {
    if (i + 9 >= raw.size() || raw[i + 9] != ':') continue;
    int code = 0;
    bool digits = true;
    for (std::size_t k = i + 4; k < i + 9; ++k) {
      if (!std::isdigit(static_cast<unsigned char>(raw[k]))) digits = false;
      code = code * 10 + (raw[k] - '0');
    }
    if (!digits) continue;
    if (code >= 20000 && code <= 20999) {
      std::string_view text = raw.substr(i + 10);
      text = text.substr(0, text.find_first_of("\r\n"));
      while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
      while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
      return std::string(text);
    }
    if (!known)
      for (const KnownError& k : kKnownErrors)
        if (k.code == code) known = k.text;
  }
  return known ? std::string(known) : std::string(raw);
}

std::vector<db::Routine> PackageRoutines() {
  std::vector<db::Routine> r;
  // TORVA
  r.push_back(Function("TORVA.PKG_TORVA.GET_EMPRESA", "NUMBER", {},
                       [](RoutineCall& c) { c.result = Select(c, "SELECT ORV_SESSION_GET('COMPANY') FROM DUAL"); }));
  r.push_back(Procedure("TORVA.PKG_TORVA.SET_EMPRESA", {In("P_EMPRESA", "NUMBER")},
                        [](RoutineCall& c) { SetSessionValue(c, "COMPANY", c.args[0]); }, Efeito::SoLeitura));
  r.push_back(Function("TORVA.PKG_TORVA.GET_NO_INSERT", "NUMBER", {}, Right("NO_INSERT")));
  r.push_back(Function("TORVA.PKG_TORVA.GET_NO_UPDATE", "NUMBER", {}, Right("NO_UPDATE")));
  r.push_back(Function("TORVA.PKG_TORVA.GET_NO_DELETE", "NUMBER", {}, Right("NO_DELETE")));
  r.push_back(Procedure("TORVA.SET_NLS_PARAMETERS", {}, [](RoutineCall& c) {
    SetSessionValue(c, "NLS_DATE_FORMAT", Value::Text("DD/MM/YYYY"));
    SetSessionValue(c, "NLS_NUMERIC_CHARACTERS", Value::Text(",."));
    SetSessionValue(c, "NLS_CURRENCY", Value::Text("R$"));
  }, Efeito::SoLeitura));
  r.push_back(Function("TORVA.PKG_ERRO.MENSAGEM_ERRO", "VARCHAR2", {In("P_MENSAGEM", "VARCHAR2")},
                       [](RoutineCall& c) {
                         if (!c.args[0].is_null()) c.result = Value::Text(MensagemErro(c.args[0].text_view()));
                       }));
  r.push_back(Procedure("TORVA.PKG_RPL.ENABLE_REPLICATION_MODE", {},
                        [](RoutineCall& c) { SetSessionValue(c, "REPLICATION_MODE", Value::Text("1")); },
                        Efeito::SoLeitura));
  r.push_back(Procedure("TORVA.PKG_RPL.DISABLE_REPLICATION_MODE", {},
                        [](RoutineCall& c) { SetSessionValue(c, "REPLICATION_MODE", Value::Text("0")); },
                        Efeito::SoLeitura));
  r.push_back(Function("TORVA.PKG_RPL.GET_REPLICATION_MODE", "NUMBER", {}, [](RoutineCall& c) {
    const Value v = Select(c, "SELECT ORV_SESSION_GET('REPLICATION_MODE') FROM DUAL");
    c.result = Value::Integer(v.as_text() == "1" ? 1 : 0);
  }));

  // TORVA_FIS
  r.push_back(Procedure("TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", {}, [](RoutineCall& c) {
    Run(c,
        "INSERT INTO TORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"
        " (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO, USUARIO)"
        " SELECT CODIGO_EMPRESA, COALESCE(DATA, SYSDATE), CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO, USER"
        " FROM TORVA_FIS.INCONSISTENCIA_SESSAO");
  }));
  r.push_back(Procedure("TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", {},
                        [](RoutineCall& c) { Run(c, "DELETE FROM TORVA_FIS.INCONSISTENCIA_SESSAO"); },
                        Efeito::SoLeitura));

  // Order packages (the order-detail form's own are in packages_orders.cpp).
  r.push_back(Procedure("TORVA_VEN.PKG_PEDIDO.CANCELAR",
                        {In("P_SEQUENCIAL_PEDIDO", "NUMBER"), In("P_DATA", "DATE"),
                         In("P_SEQUENCIAL_MOTIVO", "NUMBER")},
                        [](RoutineCall& c) {
                          ExigePedido(c, c.args[0]);
                          Run(c,
                              "UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'C', DATA_CANCELAMENTO = :D,"
                              " SEQUENCIAL_MOTIVO_CANCELAMENTO = :M, USUARIO_CANCELAMENTO = USER"
                              " WHERE SEQUENCIAL_PEDIDO = :P",
                              Params{{"P", c.args[0]}, {"D", c.args[1]}, {"M", c.args[2]}});
                        }));
  r.push_back(Procedure("TORVA_VEN.PKG_PEDIDO.MOVER_PEDIDO_EMPRESA",
                        {In("P_SEQUENCIAL_PEDIDO", "NUMBER"), In("P_CODIGO_EMPRESA_DESTINO", "NUMBER")},
                        MoverPedidoEmpresa));
  r.push_back(Function("TORVA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR", "NUMBER",
                       {In("P_SEQUENCIAL_TABELA_PRECO", "NUMBER"), In("P_SEQUENCIAL_PRODUTO", "NUMBER"),
                        In("P_QUANTIDADE", "NUMBER")},
                       [](RoutineCall& c) { c.result = c.args[2]; }));


  // What the order list reads per order.
  r.push_back(Function("TORVA_VEN.PKG_ITEM_PEDIDO.AGUARDANDO_LIBERACAO_PRECO", "NUMBER",
                       {In("P_SEQUENCIAL_PEDIDO", "NUMBER"), In("P_SEQUENCIAL_TABELA_PRECO", "NUMBER"),
                        In("P_CODIGO_EMPRESA", "NUMBER"), In("P_CODIGO_CLIENTE", "NUMBER"),
                        In("P_SEQUENCIAL_CONDICAO_PAGAMENTO", "NUMBER"), In("P_DATA_EMISSAO", "DATE"),
                        In("P_SEQUENCIAL_REGIAO_VENDA", "NUMBER"), In("P_CODIGO_REPRESENTANTE", "NUMBER"),
                        In("P_ID_ESPECIE_COBRANCA", "NUMBER"), In("P_ID_SECAO_COMERCIAL", "NUMBER"),
                        In("P_QUANTIDADE_PREVISTA", "NUMBER")},
                       [](RoutineCall& c) {
                         c.result = Select(c,
                                           "SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO I"
                                           " WHERE I.SEQUENCIAL_PEDIDO = :P AND EXISTS (SELECT 1"
                                           " FROM TORVA_VEN.LIBERACAO_PRECO L"
                                           " WHERE L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO"
                                           " AND NVL(L.VENDA_LIBERADA, 0) = 0)",
                                           Params{{"P", c.args[0]}});
                       }));
  r.push_back(Function("TORVA_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE", "VARCHAR2",
                       {In("P_CODIGO_CLIENTE", "NUMBER"), In("P_CODIGO_EMPRESA", "NUMBER")}, [](RoutineCall& c) {
                         c.result = Select(c,
                                           "SELECT CASE WHEN (SELECT P.TIPO_NOME_CLIENTE FROM TORVA_VEN.PARAMETROS P"
                                           " WHERE P.CODIGO_EMPRESA = :E) = 'R' THEN C.RAZAO_SOCIAL"
                                           " ELSE NVL(C.NOME_FANTAZIA, C.RAZAO_SOCIAL) END"
                                           " FROM TORVA_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :C",
                                           Params{{"C", c.args[0]}, {"E", c.args[1]}});
                       }));

  // What the certificate and guide prints read.
  r.push_back(Function("TORVA_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO", "DATE", {In("P_CODIGO_EMPRESA", "NUMBER")},
                       [](RoutineCall& c) {
                         const Value v =
                             Select(c,
                                    "SELECT TRUNC(MAX(N.DATA_EMISSAO)) FROM TORVA_MAT.NOTA_SAIDA N"
                                    " WHERE N.CODIGO_EMPRESA = :E AND N.SITUACAO IN ('G', 'I')",
                                    Params{{"E", c.args[0]}});
                         if (!v.is_null()) c.result = Value::Date(v.as_date());
                       }));
  r.push_back(Function("TORVA_FRO.DESCRICAO_EQUIPAMENTO", "VARCHAR2", {In("P_CODIGO_EQUIPAMENTO", "NUMBER")},
                       [](RoutineCall& c) {
                         c.result = Select(c,
                                           "SELECT E.DESCRICAO FROM TORVA_FRO.EQUIPAMENTO E"
                                           " WHERE E.CODIGO_EQUIPAMENTO = :E",
                                           Params{{"E", c.args[0]}});
                       }));
  for (db::Routine& routine : paquete::RotinasLiberacao()) r.push_back(std::move(routine));
  for (db::Routine& pedido : PackageRoutinesPedidos()) r.push_back(std::move(pedido));
  for (db::Routine& estoque : RotinasEstoque()) r.push_back(std::move(estoque));
  for (db::Routine& item : RotinasPedidoItem()) r.push_back(std::move(item));
  for (db::Routine& item : RotinasItens()) r.push_back(std::move(item));
  for (db::Routine& romaneio : paquete::RotinasRomaneio()) r.push_back(std::move(romaneio));
  for (db::Routine& rotina : PackageRoutinesServicos()) r.push_back(std::move(rotina));
  return r;
}

std::vector<db::TableFunction> PackageTables() {
  std::vector<db::TableFunction> t;
  for (db::TableFunction& item : TabelasPedidoItem()) t.push_back(std::move(item));
  for (db::TableFunction& item : TabelasItens()) t.push_back(std::move(item));
  for (db::TableFunction& estoque : TabelasEstoque()) t.push_back(std::move(estoque));
  return t;
}

void RegisterPackages(sqlite3* db) { db::RegisterRoutines(db, PackageRoutines(), PackageTables()); }

}  // namespace orv::erp
