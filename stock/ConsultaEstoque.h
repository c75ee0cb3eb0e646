#pragma once
// The statements of the sales stock consultation, kept in one place so that they can be listed
// (ComandosConsultaEstoque) and checked against the indexes of a real company's database. Every
// statement runs on "Data_Base". The warehouses chosen on the screen are key 1 of
// TORVA.CLAUSULA_IN, the warehouses the warehouse search leaves out key 3, the products the
// report prints key 99; the companies are those of torva.empresas_permitidas.

#include <string>
#include <vector>

namespace orv::stock {

// Products with their balances in the chosen basis: one row per product and company, 32
// columns (id_disponibilidade_produto .. preco_medio), ordered by family, line and product code.
// Parameters: data_entrega, base_estoque_comercial ('F' physical, 'C' quota), id_campanha_fifo
// (0: "Nenhuma"), sequencial_regiao_venda and sequencial_setor_venda (0: all).
std::string SqlConsulta();

// The order items of the product row: the product's reservations of open orders due by the
// delivery date ('F') or the items sold against the quota row ('C'), with their derived
// quantities and the totals over every row. Parameters: base_estoque_comercial, data_entrega,
// sequencial_pedido (0: every order), id_campanha_fifo, codigo_produto and
// id_disponibilidade_produto (the product row's, through the data source).
std::string SqlConsultaDetalhe();

// The twelve balance sums of one product of a material in one company (codigo_material,
// codigo_empresa, sequencial_produto, data_entrega).
std::string SqlAtualizaGrid();

// Runs the stock-update job of the job queue; fails when there is no such job or its run fails.
std::string SqlAtualizaEstoque();

// LAST_DATE of the stock-update job (no row without one).
std::string SqlUltimaAtualizacao();

// CORTE_AUTOMATICO_PEDIDO and COTA_ESTOQUE_SEGMENTAR of :CODIGO_EMPRESA.
std::string SqlParametroVenda();
// The session user's stock basis.
std::string SqlFuncionario();
// The session user's basis := :base_estoque_comercial (no commit).
std::string SqlGravaBaseEstoque();
// The campaign combo's rows: "Nenhuma" (id 0) and the campaigns of :codigo_empresa running on
// the day or while an open order due by :data_entrega holds a campaign item.
std::string SqlCampanhaFIFO();
// Whether any campaign exists (a row or none).
std::string SqlExisteCampanha();
// The session company's default warehouse / its warehouses.
std::string SqlAlmoxarifadoPadrao();
std::string SqlAlmoxarifadosEmpresa();
// estoque_automatico and estoque_on_line.
std::string SqlConfiguracaoEstoque();

// The statements of the search dialogs: the session company's warehouses not under key 3
// (flag, "Código", "Descrição", ATIVO), and the sales regions or sectors with the row 0.
std::string SqlPesquisaAlmoxarifado();
std::string SqlPesquisaRegiao();
std::string SqlPesquisaSetor();

// The report's rows: the physical balances of the products under key 99, one row per product
// and company, with the family and line texts and the last job run. Parameters: data_entrega,
// desconsidera_producao_dia (1: the available columns without the day's production).
std::string SqlConsultaRel();

// The drill-down's and the client dialog's statements.
std::string SqlRamoAtividadeEmpresa();
std::string SqlPermissaoAlterarPedidos();
std::string SqlEquipeVenda();
std::string SqlPermissaoVisualizarPedidos();
std::string SqlCliente();

struct Comando {
  std::string nome;
  std::string sql;
};
// Every statement above, by name.
std::vector<Comando> ComandosConsultaEstoque();

}  // namespace orv::stock
