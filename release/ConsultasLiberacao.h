#pragma once
// The statements the price-release screens share (the release list's save, the record form, the
// bulk sheet): the payment condition a client and a table allow, the table price of a product
// with its quantity steps, the user's release ranges and the permission to release outside
// them. Each runs on a query made for it on the library's "Data_Base" and freed afterwards;
// database errors reach the caller.

#include <optional>
#include <string>
#include <vector>

#include "platform/data/query.h"
#include "release/FaixasLiberacao.h"

namespace orv::release {

// A number field's value, Null as 0.
double Numero(const data::TField& campo);
// A number of the program (a key read from the database, never typed text) as SQL text, with
// '.' for decimals whatever the workstation's settings.
std::string NumeroSql(double valor);

// The three ways a table carries a condition, as one EXISTS over TP (the table
// :SEQUENCIAL_TABELA_PRECO) and P (the condition of the enclosing statement): a row of
// TABELA_PRECO_CONDICAO for a 'CA' table, an item price for a 'CO' table, any condition for a
// 'UN' table.
std::string ExisteTabelaCondicao();

// Whether the client's credit situation allows the condition and the table carries it.
bool CondicaoValida(double codigo_cliente, double sequencial_tabela_preco, double sequencial_condicao_pagamento);

// The conditions the client and the table allow, as a search offers them: distinct
// P.descricao "Descrição", P.Codigo_Condicao_Pagamento "Código" for :CODIGO_CLIENTE and
// :SEQUENCIAL_TABELA_PRECO written into the text as numbers.
std::string SqlCondicoesPermitidas(double codigo_cliente, double sequencial_tabela_preco);

// The table price of a product for a payment condition and an expected quantity (unidade; only
// a table varying with the quantity sold reads it): the price with the condition's surcharge
// and discount limit, the table cost and the table's forced sale.
struct TPrecoTabela {
  double PRECO = 0;
  double PRECO_CUSTO = 0;
  int VENDA_LIBERADA = 0;
};
std::optional<TPrecoTabela> BuscaPrecoTabela(double sequencial_tabela_preco, double sequencial_produto,
                                             double sequencial_condicao_pagamento, double unidade);

// The current database user's release ranges in PERCENTUAL_MINIMO order; aggregated: one row
// per range type from its lowest minimum to its highest maximum (the bulk sheet's).
std::vector<TFaixaLiberacao> LeFaixasUsuario(bool agregadas);

// The employee row's permission to release outside the ranges (PERMITE_PREC_FORA_FX_LIBERACAO
// not 0), read again through q (the screen's Q_PermissaoUsuario): closed and opened.
bool PermiteForaDaFaixa(data::TQuery& q);
// The statement of Q_PermissaoUsuario.
extern const char* const kSqlPermissaoUsuario;

}  // namespace orv::release
