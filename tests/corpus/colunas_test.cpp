// Every grid of both libraries shows the columns its screen's description lists, with their
// captions, in their order: each grid of each form, as its opener builds it on the demo
// database, against a table written from the descriptions.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "erp/database/accounts.h"
#include "erp/database/database.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/form.h"
#include "tests/corpus/corpus.h"

namespace orv::corpus {
namespace {

// The captions a grid's visible columns show, in order, by "FORM CLASS.grid view or grid".
void Vistas(rtl::TComponent& dono, std::map<std::string, std::vector<std::string>>& out, const std::string& classe = "") {
  for (rtl::TComponent* c : dono.ComponentList()) {
    const std::string forma = dynamic_cast<ui::TForm*>(c) != nullptr ? c->ClassName() : classe;
    if (auto* cx = dynamic_cast<ui::TcxCustomGridTableView*>(c)) {
      std::vector<std::string>& v = out[forma + "." + cx->Name()];
      v.clear();
      for (ui::TcxGridDBColumn* col : cx->VisibleColumns()) v.push_back(col->Caption);
    } else if (auto* g = dynamic_cast<ui::TDBGrid*>(c)) {
      std::vector<std::string>& v = out[forma + "." + g->Name()];
      v.clear();
      // The title row as the grid shows it.
      for (int col = g->FixedCols(); col < g->ColCount(); ++col) v.push_back(g->ShownText(col, 0));
    }
    Vistas(*c, out, forma);
  }
}

// The grids' visible columns as the screens' descriptions list them (a column the
// description gives without a caption shows its field's name, as a data-aware grid's does;
// "" for one that shows none).
const std::map<std::string, std::vector<std::string>>& Descritas() {
  static const std::map<std::string, std::vector<std::string>> kColunas = {
      {"TF_DigitacaoPedido.view_Pedido",
       {"Emp.", "Nº Pedido", "Situação", "Categoria", "Romaneio", "Data Entrega", "Cliente", "Nome Fantasia",
        "Peso Total", "Desconto", "Valor Total", "Agente Vendas", "Nome", "Tabela de Preço", "Condição Pagamento",
        "Espécie Cobrança", "Tipo Pessoa", "CNPJ/CPF", "CEP", "Cidade", "UF", "Região de Venda", "Modelo", "Espécie",
        "Nota Fiscal", "Série", "Data", "Situação", "Usuário", "Data", "Usuário", "Data", "Usuário", "Data",
        "Imprime"}},
      {"TF_DigitacaoPedidoDetalhe.cxGridItensDBTV",
       {"Produto", "Descrição", "Validade", "Quantidade", "Peso", "Und", "Unitário", "Total", "Qtde Original",
        "Unidade", "Código", "Tabela de Preço"}},
      {"TF_DigitacaoPedidoDetalhe.DBGrid_Comissao",
       {"Data Criação", "Data Liberação", "Espécie", "Operação", "Documento", "Título Liberação", "Valor Base",
        "Aliquota (%)", "Valor Comissão"}},
      {"TF_DigitacaoPedidoDetalhe.DBGrid_HistoricoReentrega",
       {"Romaneio", "Boletim Ocorrência", "Motivo", "Observação", "Usuário", "Data"}},
      // The 50 quantity columns show as the network's stores are set in them.
      {"TF_DigitacaoPedidoDetalhe.cxGridDistribuicaoRedeDBBTV",
       {"Produto", "Descrição", "Qtde", "Peso", "Und.", "Total   Distribuido"}},
      {"TF_DigitacaoPedidoDetalheReservaCaixa.cxGridSelecaoDBTV",
       {"", "Caixa", "Pallet", "Câmara", "Endereço", "Data Produção", " Data Validade"}},
      {"TF_DigitacaoPedidoDetalheReservaPallet.cxGridSelecaoDBTV",
       {"", "Pallet", "Câmara", "Endereço", "Menor Data Produção", "Menor Data Validade", "Disponível"}},
      {"TF_DigitacaoPedidoConsultaSaldo.DBGrid1", {"Descrição Produto", "Alocado ", "Vendidos", "Saldo p/ Venda"}},
      {"TF_LiberacaoPreco.DBGrid1", {"Data", "Cliente", "Produto", "Anterior", "Liberado", "Representante"}},
      {"TF_LiberacaoPrecoProduto.DTVProduto",
       {"Código", "Descrição", "Peso Mínimo", "Preço Tabela", "Preço Liberado", "Forçar Venda Liberada", "",
        "Comissão"}},
      {"TF_Solicita_Alteracao_Limite_Credito.gridManutencaoCreditoDBBandedTableView1",
       {"ID", "Origem", "Código Cliente", "Razão Social", "Data", "Usuário", "Motivo", "Valor", "Valor", "Data",
        "Usuário", "Situação"}},
      {"TF_AdicionaPedidoRomaneio.DBGrid1",
       {"Pedido", "Emissão", "Entrega", "Valor", "Código", "Nome Fantasia Cliente", "Local de Entrega", "Frete",
        "CEP", "Cidade", "UF", "Bairro", "Tipo Comissão", "Previsão Embarque", "Peso Pedido"}},
      {"TF_AdicionaPedidoRomaneio.DBGrid2",
       {"Ord.", "Pedido", "Emissão", "Valor", "Código", "Nome Fantasia Cliente", "Local de Entrega", "Frete",
        "Previsão Embarque", "Cidade", "UF", "Bairro", "Peso Pedido"}},
      {"TF_AdicionaPedidoRomaneioCarregamento.DBGrid1",
       {"Pedido", "Entrega", "Emissão", "Valor", "Código", "Nome Fantasia Cliente", "Local de Entrega", "Frete",
        "CEP", "Cidade", "UF", "Bairro", "Previsão Embarque", "Peso Pedido"}},
      {"TF_AdicionaPedidoRomaneioCarregamento.DBGrid2",
       {"Ord.", "Pedido", "Emissão", "Valor", "Código", "Nome Fantasia Cliente", "Local de Entrega", "Frete",
        "Previsão Embarque", "Cidade", "UF", "Bairro", "Peso Pedido"}},
      {"TF_HistoricoTransacaoPagamento.cxGridTransacaoDBTV",
       {"Operação", "Data", "Data Evento", "Vigência", "Valor", "Status", "Motivo"}},
      {"TF_ProcessarContabilizacaoInconsistencia.cxGrid1DBTableView1",
       {"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"}},
  };
  return kColunas;
}

TEST(Colunas, EveryGridShowsTheColumnsItsScreenLists) {
  std::map<std::string, std::vector<std::string>> vistas;
  for (const TBibliotecaCorpus& corpus : {CorpusOrvalis(), CorpusOrvalis2()}) {
    erp::InstallDatabaseSide();
    std::unique_ptr<db::Session> host = erp::CreateDatabase(":memory:", true);
    erp::SetSessionUser(*host, "VENDAS1");
    host->Execute("BEGIN TORVA.SET_NLS_PARAMETERS; END;");
    ui::TApplication app;
    AbreTelas(corpus, app, *host, [&](const std::vector<rtl::TComponent*>& soltos) {
      Vistas(app, vistas);
      for (rtl::TComponent* c : soltos) Vistas(*c, vistas, dynamic_cast<ui::TForm*>(c) ? c->ClassName() : "");
    });
  }
  for (const auto& [grade, colunas] : Descritas()) {
    SCOPED_TRACE(grade);
    const auto vista = vistas.find(grade);
    ASSERT_NE(vista, vistas.end()) << "no such grid";
    EXPECT_EQ(vista->second, colunas);
  }
}

}  // namespace
}  // namespace orv::corpus
