// A clerk saves orders while a certificate of 50 orders prints: the print reads and lays out
// its pages holding nothing, so his saves (in a session that waits for no lock) go through at
// every row the print reads; only the lots' marks write, at the end, in the transaction the
// host then ends. The print runs in process, as the host runs it: the built library loaded,
// bound to the host's session and called with the host's certificate screen.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "erp/database/database.h"
#include "erp/host/certificado.h"
#include "platform/db/session.h"
#include "tests/orders/fixture/outro_balconista.h"

namespace orv::printing::teste {
namespace {

namespace fs = std::filesystem;

constexpr int kPedidos = 50;

// The host's report query as the library reads it, with what happens at each row it moves on.
class TRelatorioVigiado : public IConsulta {
 public:
  TRelatorioVigiado(IConsulta& q, std::function<void()> a_cada_linha) : q_(q), a_cada_linha_(std::move(a_cada_linha)) {}
  void Open() override { q_.Open(); }
  void Close() override { q_.Close(); }
  bool Active() const override { return q_.Active(); }
  void First() override { q_.First(); }
  void Next() override {
    q_.Next();
    a_cada_linha_();
  }
  bool Eof() const override { return q_.Eof(); }
  bool IsEmpty() const override { return q_.IsEmpty(); }
  std::vector<std::string> SQL() const override { return q_.SQL(); }
  void SetSQL(const std::vector<std::string>& linhas) override { q_.SetSQL(linhas); }
  bool IsNull(std::string_view campo) const override { return q_.IsNull(campo); }
  std::string AsString(std::string_view campo) const override { return q_.AsString(campo); }
  double AsFloat(std::string_view campo) const override { return q_.AsFloat(campo); }
  double AsDateTime(std::string_view campo) const override { return q_.AsDateTime(campo); }

 private:
  IConsulta& q_;
  std::function<void()> a_cada_linha_;
};

class TTelaVigiada : public erp::TF_CertificadoInspecao {
 public:
  TTelaVigiada(db::Session& s, std::function<void()> a_cada_linha)
      : erp::TF_CertificadoInspecao(s), relatorio_(erp::TF_CertificadoInspecao::Q_RelatorioFrig(), std::move(a_cada_linha)) {}
  IConsulta& Q_RelatorioFrig() override { return relatorio_; }

 private:
  TRelatorioVigiado relatorio_;
};

// The company (SIF 1234), its parameters, and kPedidos orders of one product each, every item
// with a lot produced under the SIF, an invoice and one report row.
void Prepara(db::Session& s) {
  for (const char* sql :
       {"INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF, SIF) VALUES (1, 'FRIGORIFICO PINTOK',"
        " 'CAMPO VERDE', 'MT', 1234)",
        "INSERT INTO TORVA_VEN.PARAMETROS (CODIGO_EMPRESA, IMPRIME_DADOS_CERTIFICADO) VALUES (1, 0)",
        "INSERT INTO TORVA.CONFIG_TORVA (CALCULO_FATURAMENTO) VALUES ('METODO_A')",
        "INSERT INTO TORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, COMESTIVEL) VALUES (1, 'PICANHA', 1)"})
    s.Execute(sql);
  for (int p = 1; p <= kPedidos; ++p) {
    const std::string id = std::to_string(p);
    for (const std::string& sql : {
             "INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (" + id + ", 1)",
             "INSERT INTO TORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES (" + id + ", " + id + ")",
             "INSERT INTO TORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO) VALUES (" + id + ", 1)",
             "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) VALUES (" +
                 id + ", " + id + ", 1)",
             "INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (" + id + ", " +
                 id + ")",
             "INSERT INTO TORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) VALUES (" + id + ", " +
                 id + ", '1234')",
             "INSERT INTO TORVA_VEN.CERTIFICADO_INSPECAO_ITEM (SEQUENCIAL_PEDIDO, LINHA, CODIGO_EMPRESA,"
             " SEQUENCIAL_PRODUTO, DESCRICAO, NATUREZA_VOLUME, QUANTIDADE, PESO, NOTAS, CONSIGNATARIO, DESTINO,"
             " REMETENTE, EMBARCADOR, SIF, PLACA_VEICULO, NUMERO_LACRE, CIDADE, MEIO_TRANSPORTE) VALUES (" +
                 id + ", 1, 1, 1, 'PICANHA " + id + "', 'CAIXAS', 1, 100.5, '" + std::to_string(7000 + p) +
                 "', 'MERCADO CENTRAL', 'SAO PAULO - SP', 'FRIGORIFICO PINTOK', 'TRANSPORTES RAPIDO', '1234',"
                 " 'ABC1D23', 'L-" + id + "', 'CAMPO VERDE - MT', 'CAMINHAO BAU')"})
      s.Execute(sql);
  }
}

using DBSyncFn = int (*)(void*, orv_db_handle*, void*);
using LibExitFn = int (*)();
using LastErrorFn = const char* (*)();
using PrintFn = int (*)(void*);

TEST(ImpressaoConcorrente, AClerkSavesWhileACertificateOfFiftyOrdersPrints) {
  const fs::path banco = fs::temp_directory_path() / ("impressao_concorrente_" + std::to_string(::getpid()) + ".db");
  for (const char* sufixo : {"", "-wal", "-shm"}) fs::remove(banco.string() + sufixo);
  auto host = erp::CreateDatabase(banco.string(), false);
  Prepara(*host);
  host->Execute("BEGIN TORVA.SET_NLS_PARAMETERS; END;");
  for (int p = 1; p <= kPedidos; ++p)
    host->Execute("INSERT INTO TORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, " + std::to_string(p) + ")");
  orders::test::TOutroBalconista outro(banco.string());
  int linhas = 0;
  TTelaVigiada tela(*host, [&] {
    ++linhas;
    EXPECT_FALSE(host->InTransaction()) << "row " << linhas;
    EXPECT_NO_THROW(outro.GravaPedido()) << "row " << linhas;
  });
  tela.Prepara();
  tela.Atribui("NumeroDocumento", "4321");
  tela.rdprint1.Abrir();
  tela.rdprint2.Abrir();

  void* biblioteca = ::dlopen(ORV_LIB_ORVALIS, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(biblioteca, nullptr) << ::dlerror();
  auto db_sync = reinterpret_cast<DBSyncFn>(::dlsym(biblioteca, "DBSync"));
  auto lib_exit = reinterpret_cast<LibExitFn>(::dlsym(biblioteca, "LibExit"));
  auto ultimo_erro = reinterpret_cast<LastErrorFn>(::dlsym(biblioteca, "LibLastError"));
  auto imprime = reinterpret_cast<PrintFn>(::dlsym(biblioteca, "ex_impressao_certificado_sanitario_pintok"));
  ASSERT_TRUE(db_sync && lib_exit && ultimo_erro && imprime);
  ASSERT_EQ(db_sync(nullptr, host->handle(), nullptr), 0) << ultimo_erro();
  printing::TF_CertificadoInspecao* variavel = &tela;
  EXPECT_EQ(imprime(&variavel), 0) << ultimo_erro();

  EXPECT_EQ(linhas, kPedidos);
  EXPECT_EQ(outro.Gravados(), kPedidos);
  EXPECT_TRUE(tela.rdprint1.Trabalho().Impresso());
  // The marks wait in the host's transaction for the host to keep them.
  EXPECT_TRUE(host->InTransaction());
  host->Commit();
  EXPECT_EQ(db::CellText(*host->QueryValue("SELECT COUNT(*) FROM TORVA_PCP.LOTE_ENTRADA"
                                           " WHERE TIPO_DOCUMENTO = 'C' AND NUMERO_DOCUMENTO = 4321")),
            std::to_string(kPedidos));
  EXPECT_EQ(lib_exit(), 0);
  ::dlclose(biblioteca);
  host.reset();
  for (const char* sufixo : {"", "-wal", "-shm"}) fs::remove(banco.string() + sufixo);
}

}  // namespace
}  // namespace orv::printing::teste
