#include "stock/ConsultaEstoque.h"

namespace orv::stock {

namespace {

// The companies that own a warehouse under key 1.
const char* const kEmpresasAlmoxarifados =
    "(select a.codigo_empresa\n"
    "   from torva_mat.almoxarifado a, torva.clausula_in cl\n"
    "  where cl.chave = 1\n"
    "    and a.codigo_almoxarifado = cl.numero)";

const char* const kEmpresasPermitidas = "(select ep.codigo_empresa from torva.empresas_permitidas ep)";

// A product with its family, line and material, as both branches and the report list them.
const char* const kColunasProduto =
    "f.codigo_familia, f.nome descricao_familia, l.codigo_linha, l.descricao descricao_linha,\n"
    "       p.codigo_produto, p.descricao descricao_produto,\n"
    "       nvl(p.codigo_unidade_peso, p.codigo_unidade_medida) unidade_medida,\n"
    "       p.sequencial_produto, m.codigo_material";

const char* const kTabelasProduto =
    "  from torva_ven.produto p, torva_mat.material m, torva_mat.familia f, torva_ven.linha l\n"
    " where m.codigo_material                  = p.codigo_material\n"
    "   and f.codigo_familia (+)               = m.codigo_familia\n"
    "   and l.sequencial_linha (+)             = p.sequencial_linha\n"
    "   and m.tipo_material                    = 'P'\n";

// An order of the product due by the delivery date holds a reservation of it (through an
// item it still has).
const char* const kReservaDoProduto =
    "(select 1\n"
    "          from torva_ven.estoque_reservado e, torva_ven.pedido i, torva_ven.item_pedido it\n"
    "         where p.sequencial_produto               = e.sequencial_produto_principal\n"
    "           and i.sequencial_pedido                = e.sequencial_pedido\n"
    "           and it.sequencial_item_pedido          = e.sequencial_item_pedido\n"
    "           and nvl(i.data_entrega,i.data_emissao) <= nvl(:data_entrega,trunc(sysdate)))";

// The candidate products of the physical balances: those reserved by an order due by the
// delivery date, and the others kept in a chosen warehouse (on the screen, main products
// only); for the report every finished product.
std::string Candidatos(bool relatorio) {
  const std::string principal = relatorio ? "" : "   and nvl(p.principal,1) = 1\n";
  const std::string almoxarifado =
      relatorio ? "" : "   and m.codigo_almoxarifado           in (select cl.numero from torva.clausula_in cl where cl.chave = 1)\n";
  return std::string("select ") + kColunasProduto + "\n" + kTabelasProduto + principal + "   and exists " +
         kReservaDoProduto + "\nunion\nselect " + kColunasProduto + "\n" + kTabelasProduto + principal +
         "   and not exists " + kReservaDoProduto + "\n" + almoxarifado;
}

// The twelve physical sums of the stock function's rows, named as the product query has them.
const char* const kSomasFisicas =
    "       sum(ppl.peso_estoque) estoque_peso,\n"
    "       sum(ppl.quantidade_estoque) estoque_caixa,\n"
    "       sum(ppl.peso_reservado_produto) pedido_peso,\n"
    "       sum(ppl.quantidade_reservada_produto) pedido_caixa,\n"
    "       sum(ppl.peso_dia) producao_dia_peso,\n"
    "       sum(ppl.quantidade_dia) producao_dia_caixa,\n"
    "       sum(ppl.peso_disponivel) disponivel_peso,\n"
    "       sum(ppl.quantidade_disponivel) disponivel_caixa,\n"
    "       sum(ppl.quantidade_bloqueada) quantidade_bloqueada,\n"
    "       sum(ppl.peso_bloqueado) peso_bloqueado,\n"
    "       sum(ppl.peso_disponivel_producao) disponivel_peso_producao,\n"
    "       sum(ppl.qtde_disponivel_producao) disponivel_caixa_producao";

// One row per candidate and company with stock or reservations.
std::string SaldoFisico(bool relatorio) {
  return std::string(
             "select tmp.codigo_familia, tmp.descricao_familia, tmp.codigo_linha, tmp.descricao_linha,\n"
             "       tmp.codigo_produto, tmp.descricao_produto, tmp.unidade_medida, tmp.sequencial_produto,\n"
             "       tmp.codigo_material, ppl.codigo_empresa,\n") +
         kSomasFisicas + "\n  from (" + Candidatos(relatorio) +
         "       ) tmp,\n"
         "       table (torva_mat.pkg_saldo_estoque.ppl_saldo_disponivel_vendas(tmp.codigo_material,\n"
         "              trunc(sysdate), nvl(:data_entrega, trunc(sysdate)))) ppl\n"
         " where ppl.sequencial_produto      = tmp.sequencial_produto\n"
         "   and (ppl.peso_estoque           <> 0\n"
         "        or ppl.peso_reservado_produto <> 0)\n"
         "   and ppl.codigo_empresa in " +
         kEmpresasPermitidas + "\n" +
         " group by tmp.codigo_familia, tmp.descricao_familia, tmp.codigo_linha, tmp.descricao_linha,\n"
         "          tmp.codigo_produto, tmp.descricao_produto, tmp.unidade_medida, tmp.sequencial_produto,\n"
         "          tmp.codigo_material, ppl.codigo_empresa\n";
}

// The campaign condition of an availability: the plain quota without campaign, the chosen
// campaign's plan with one.
std::string CondicaoCampanha(const std::string& dv) {
  return "((nvl(:id_campanha_fifo, 0) = 0 and " + dv + ".id_campanha_fifo is null) or\n" +
         "        (nvl(:id_campanha_fifo, 0) > 0 and " + dv + ".id_campanha_fifo = :id_campanha_fifo))";
}

// The latest availability date up to today among the companies of the chosen warehouses,
// with the campaign condition (or without campaign).
std::string UltimaDataCota(bool com_campanha) {
  return std::string(
             "(select max(dv2.data)\n"
             "           from torva_ven.disponibilidade_venda dv2\n"
             "          where dv2.codigo_empresa in ") +
         kEmpresasAlmoxarifados +
         "\n"
         "            and dv2.data <= trunc(sysdate)\n"
         "            and " +
         (com_campanha ? CondicaoCampanha("dv2") : std::string("dv2.id_campanha_fifo is null")) + ")";
}

// What running FIFO campaigns hold per company and product, only without a chosen campaign.
std::string ReservaCampanha() {
  return std::string(
             "(select cf.codigo_empresa, cfi.sequencial_produto,\n"
             "        sum(nvl(cfi.quantidade_disponivel, 0)) qtd_reservada,\n"
             "        sum(nvl(cfi.quantidade_disponivel, 0) * pr2.peso_liquido) peso_reservado\n"
             "   from torva_ven.campanha_fifo_item cfi, torva_ven.campanha_fifo cf, torva_ven.produto pr2,\n"
             "        torva_ven.parametros p2\n"
             "  where cfi.id_campanha_fifo = cf.id_campanha_fifo\n"
             "    and pr2.sequencial_produto = cfi.sequencial_produto\n"
             "    and p2.codigo_empresa = cf.codigo_empresa\n"
             "    and nvl(p2.fifo_descontar_qtd_reservada,0) = 1\n"
             "    and nvl(:id_campanha_fifo, 0) = 0\n"
             "    and decode(p2.tipo_validacao_cota, 'U', ") +
         UltimaDataCota(false) +
         ", trunc(sysdate))\n"
         "        between cf.data_vigencia_inicial and cf.data_vigencia_final\n"
         "    and cf.codigo_empresa in " +
         kEmpresasPermitidas + "\n    and cf.codigo_empresa in " + kEmpresasAlmoxarifados +
         "\n"
         "  group by cf.codigo_empresa, cfi.sequencial_produto\n"
         " having sum(nvl(cfi.quantidade_disponivel, 0)) > 0) cff";
}

// The quota rows of one date rule ('D' today, 'U' the latest date up to today).
std::string CotaPorData(bool ultima) {
  return std::string("select dp.id_disponibilidade_produto, ") + kColunasProduto +
         ", dv.codigo_empresa,\n"
         "       nvl(dp.quantidade,0) cota_caixa,\n"
         "       nvl(dp.peso,0) cota_peso,\n"
         "       nvl(dp.quantidade_campanha, 0) + nvl(cff.qtd_reservada,0) cota_caixa_campanha,\n"
         "       (nvl(dp.peso_campanha, 0) + nvl(cff.peso_reservado, 0)) cota_peso_campanha,\n"
         "       sum(decode(pr.cota_estoque_segmentar, 'P', nvl(dp.quantidade_venda,0), nvl(dr.vendido,0))) "
         "cota_caixa_venda,\n"
         "       nvl(dp.peso_venda,0) cota_peso_venda,\n"
         "       nvl(dp.quantidade,0) -  sum(decode(pr.cota_estoque_segmentar, 'P', "
         "nvl(dp.quantidade_venda,0)+nvl(dp.quantidade_campanha, 0) + nvl(cff.qtd_reservada,0), nvl(dr.vendido,0))) "
         "cota_caixa_disponivel,\n"
         "       pr.cota_estoque_segmentar, m.codigo_almoxarifado\n"
         "  from torva_ven.disponibilidade_venda dv, torva_ven.disponibilidade_produto dp,\n"
         "       torva_ven.produto p, torva_mat.material m, torva_mat.familia f, torva_ven.linha l,\n"
         "       torva_ven.disponibilidade_regiao dr, torva_ven.disponibilidade_setor ds,\n"
         "       torva_ven.parametros pr,\n"
         "       " +
         ReservaCampanha() +
         "\n"
         " where dv.id_disponibilidade_venda        = dp.id_disponibilidade_venda\n"
         "   and dp.sequencial_produto              = p.sequencial_produto\n"
         "   and m.codigo_material                  = p.codigo_material\n"
         "   and f.codigo_familia (+)               = m.codigo_familia\n"
         "   and l.sequencial_linha (+)             = p.sequencial_linha\n"
         "   and dr.id_disponibilidade_produto (+)  = dp.id_disponibilidade_produto\n"
         "   and ds.id_disponibilidade_produto (+)  = dp.id_disponibilidade_produto\n"
         "   and pr.codigo_empresa                  = dv.codigo_empresa\n"
         "   and cff.codigo_empresa (+)             = dv.codigo_empresa\n"
         "   and cff.sequencial_produto (+)         = dp.sequencial_produto\n" +
         (ultima ? "   and pr.tipo_validacao_cota = 'U'\n   and dv.data = " + UltimaDataCota(true) + "\n"
                 : std::string("   and pr.tipo_validacao_cota = 'D'\n   and dv.data = trunc(sysdate)\n")) +
         "   and " + CondicaoCampanha("dv") +
         "\n"
         "   and nvl(ds.sequencial_setor_venda,0)   = "
         "decode(nvl(:sequencial_setor_venda,0),0,nvl(ds.sequencial_setor_venda,0),:sequencial_setor_venda)\n"
         "   and nvl(dr.sequencial_regiao_venda,0)  = "
         "decode(nvl(:sequencial_regiao_venda,0),0,nvl(dr.sequencial_regiao_venda,0),:sequencial_regiao_venda)\n"
         "   and m.tipo_material                    = 'P'\n"
         "   and nvl(p.principal,1)                 = 1\n"
         "   and m.situacao                         = 'D'\n"
         "   and dv.codigo_empresa in " +
         kEmpresasPermitidas + "\n   and dv.codigo_empresa in " + kEmpresasAlmoxarifados +
         "\n"
         "   and :base_estoque_comercial            = 'C'\n"
         " group by dp.id_disponibilidade_produto, f.codigo_familia, f.nome, l.codigo_linha, l.descricao,\n"
         "          p.codigo_produto, p.descricao, nvl(p.codigo_unidade_peso, p.codigo_unidade_medida),\n"
         "          p.sequencial_produto, m.codigo_material, dv.codigo_empresa, dp.quantidade, dp.peso,\n"
         "          dp.quantidade_campanha, cff.qtd_reservada, dp.peso_campanha, cff.peso_reservado,\n"
         "          dp.peso_venda, pr.cota_estoque_segmentar, m.codigo_almoxarifado\n";
}

// Today's orders per company and product: value, weight and sold weight.
std::string PedidosDoDia() {
  return std::string(
             "(select p.codigo_empresa, p.data_emissao, ip.sequencial_produto,\n"
             "        sum(ROUND(nvl(decode(ip.expedido,1,\n"
             "              decode(ip.tipo_unidade_medida, 'U',\n"
             "                     decode(pr.codigo_unidade_peso, 'KG',\n"
             "                            (decode(nvl(ip.quantidade_peso,0),0,(ip.quantidade * pr.peso_liquido), "
             "ip.quantidade_peso) * ip.valor_unitario),\n"
             "                            (decode(nvl(ip.quantidade_expedido,0),0,ip.quantidade, "
             "nvl(ip.quantidade_expedido,0)) * ip.valor_unitario)),\n"
             "                     (decode(nvl(ip.quantidade_peso,0),0,ip.quantidade, nvl(ip.quantidade_peso,0)) * "
             "ip.valor_unitario)),\n"
             "              decode(ip.tipo_unidade_medida, 'U',\n"
             "                     decode(pr.codigo_unidade_peso, 'KG',\n"
             "                            (ip.quantidade * nvl(ip.peso_medio_estoque,pr.peso_liquido) * "
             "ip.valor_unitario),\n"
             "                            (ip.quantidade * ip.valor_unitario)),\n"
             "                     (nvl(ip.quantidade,0) * ip.valor_unitario))),0),2)) valor_total,\n"
             "        sum(decode(ip.expedido,1,\n"
             "              decode(nvl(ip.quantidade_peso,0),0,ip.quantidade, nvl(ip.quantidade_peso,0)),\n"
             "              decode(ip.tipo_unidade_medida, 'U', (ip.quantidade * "
             "nvl(ip.peso_medio_estoque,nvl(pr.peso_liquido,0))) , nvl(ip.quantidade,0)))) peso_total,\n"
             "        sum(decode(ip.expedido,1,\n"
             "              decode(ip.tipo_unidade_medida, 'U', (ip.quantidade_original * "
             "nvl(ip.peso_medio_estoque,nvl(pr.peso_liquido,0))) , nvl(ip.quantidade_original,0)),\n"
             "              decode(ip.tipo_unidade_medida, 'U', (ip.quantidade * "
             "nvl(ip.peso_medio_estoque,nvl(pr.peso_liquido,0))) , nvl(ip.quantidade,0)))) peso_item,\n"
             "        sum(ip.peso_medio_estoque) peso_medio_estoque\n"
             "   from torva_ven.pedido p, torva_ven.item_pedido ip, torva_ven.produto pr\n"
             "  where ip.sequencial_pedido = p.sequencial_pedido\n"
             "    and pr.sequencial_produto = ip.sequencial_produto\n"
             "    and p.situacao <> 'C'\n"
             "    and p.data_emissao = trunc(sysdate)\n"
             "    and p.codigo_empresa in ") +
         kEmpresasPermitidas + "\n    and p.codigo_empresa in " + kEmpresasAlmoxarifados +
         "\n"
         "  group by p.codigo_empresa, p.data_emissao, ip.sequencial_produto) ped";
}

// cota_peso of a quota row: the product row's weight where quotas split per product, the
// average weight otherwise.
const char* const kCotaPeso =
    "decode(tmp.cota_estoque_segmentar, 'P', tmp.cota_peso, torva_ven.pkg_item_pedido.peso_medio(tmp.sequencial_produto, "
    "tmp.codigo_empresa, :data_entrega, tmp.codigo_almoxarifado))";
const char* const kCotaPesoVenda =
    "nvl(decode(tmp.cota_estoque_segmentar, 'P', tmp.cota_peso_venda, ped.peso_item),0)";

std::string RamoCota() {
  return std::string(
             "select tmp.id_disponibilidade_produto, tmp.codigo_familia, tmp.descricao_familia, tmp.codigo_linha,\n"
             "       tmp.descricao_linha, tmp.codigo_produto, tmp.descricao_produto, tmp.unidade_medida,\n"
             "       tmp.sequencial_produto, tmp.codigo_material, tmp.codigo_empresa,\n"
             "       0 estoque_peso, 0 estoque_caixa, 0 pedido_peso, 0 pedido_caixa, 0 producao_dia_peso,\n"
             "       0 producao_dia_caixa, 0 disponivel_peso, 0 disponivel_caixa, 0 quantidade_bloqueada,\n"
             "       0 peso_bloqueado, 0 disponivel_peso_producao, 0 disponivel_caixa_producao,\n"
             "       tmp.cota_caixa,\n"
             "       ") +
         kCotaPeso +
         " cota_peso,\n"
         "       tmp.cota_caixa_campanha, tmp.cota_peso_campanha, tmp.cota_caixa_venda,\n"
         "       " +
         kCotaPesoVenda +
         " cota_peso_venda,\n"
         "       tmp.cota_caixa_disponivel,\n"
         "       nvl(" +
         kCotaPeso + ",0) - " + kCotaPesoVenda +
         " cota_peso_disponivel,\n"
         "       decode(nvl(ped.peso_total,0), 0, 0, nvl(ped.valor_total / ped.peso_total,0)) preco_medio\n"
         "  from (" +
         CotaPorData(false) + "        union\n" + CotaPorData(true) + "       ) tmp,\n       " + PedidosDoDia() +
         "\n"
         " where ped.codigo_empresa (+) = tmp.codigo_empresa\n"
         "   and ped.sequencial_produto (+) = tmp.sequencial_produto\n"
         "   and ((tmp.cota_caixa >0) or (tmp.cota_caixa_venda > 0))\n";
}

std::string RamoFisico() {
  return "select 0 id_disponibilidade_produto, x1.codigo_familia, x1.descricao_familia, x1.codigo_linha,\n"
         "       x1.descricao_linha, x1.codigo_produto, x1.descricao_produto, x1.unidade_medida,\n"
         "       x1.sequencial_produto, x1.codigo_material, x1.codigo_empresa,\n"
         "       x1.estoque_peso, x1.estoque_caixa, x1.pedido_peso, x1.pedido_caixa, x1.producao_dia_peso,\n"
         "       x1.producao_dia_caixa, x1.disponivel_peso, x1.disponivel_caixa, x1.quantidade_bloqueada,\n"
         "       x1.peso_bloqueado, x1.disponivel_peso_producao, x1.disponivel_caixa_producao,\n"
         "       0 cota_caixa, 0 cota_peso, 0 cota_caixa_campanha, 0 cota_peso_campanha, 0 cota_caixa_venda,\n"
         "       0 cota_peso_venda, 0 cota_caixa_disponivel, 0 cota_peso_disponivel, 0 preco_medio\n"
         "  from (" +
         SaldoFisico(false) +
         "       ) x1\n"
         " where :base_estoque_comercial = 'F'\n";
}

// Client and representative of the order, and the item and order columns both branches of
// the order query give.
const char* const kColunasPedido =
    "       p.codigo_empresa, p.sequencial_pedido, p.data_emissao, p.numero_pedido,\n"
    "       nvl(p.data_entrega, p.data_emissao) data_entrega, p.id_equipe_venda, p.usuario_digitacao,\n"
    "       p.sequencial_romaneio,\n"
    "       c.codigo_cliente, c.nome_fantazia razao_social_cliente, c.codigo_cidade, c.cidade,\n"
    "       r.codigo_representante, r.razao_social razao_social_representante,\n"
    "       i.sequencial_item_pedido, i.sequencial_produto, i.tipo_unidade_medida, i.quantidade,\n"
    "       i.quantidade_corte, i.valor_unitario, i.valor_unitario_tabela,\n"
    "       nvl(i.peso_medio_estoque, 0) peso_medio_estoque,\n"
    "       i.quantidade - nvl(torva_ven.pkg_item_pedido.volumetotalexpedido(i.sequencial_item_pedido,"
    "i.tipo_unidade_medida),0)  quantidade_comparacao,\n"
    "       (i.valor_unitario * decode(i.tipo_unidade_medida, 'U', (i.quantidade * "
    "decode(o.peso_liquido,0,1,o.peso_liquido)), i.quantidade)) valor_total,\n"
    "       nvl(o.quantidade_embalagem, 1) quantidade_embalagem,\n"
    "       nvl(o.codigo_unidade_peso, o.codigo_unidade_medida) unidade_medida,\n"
    "       nvl(o.codigo_unidade_peso, o.codigo_unidade_medida) codigo_unidade_medida,\n";

const char* const kJuncaoPedido =
    "   and c.codigo_cliente (+)               = p.codigo_cliente\n"
    "   and r.codigo_representante (+)         = p.codigo_representante\n"
    "   and o.codigo_produto                    = :codigo_produto\n"
    "   and ((nvl(:id_campanha_fifo, 0) = 0) or (nvl(:id_campanha_fifo, 0) > 0 and nvl(i.id_campanha_fifo,0) = "
    "nvl(:id_campanha_fifo, 0)))\n"
    "   and p.sequencial_pedido+0               = decode(:sequencial_pedido,0,p.sequencial_pedido,:sequencial_pedido)\n";

std::string ItensFisicos() {
  return std::string(
             "select (p.sequencial_pedido||i.sequencial_item_pedido||e.sequencial_produto_principal) chave,\n"
             "       nvl(e.sequencial_produto_principal, i.sequencial_produto) sequencial_produto_principal,\n") +
         kColunasPedido +
         "       nvl(torva_ven.pkg_item_pedido.volumetotalexpedido(i.sequencial_item_pedido,'U'),0) "
         "quantidade_expedido_caixa,\n"
         "       nvl(torva_ven.pkg_item_pedido.volumetotalexpedido(i.sequencial_item_pedido,'P'),0) "
         "quantidade_expedido_peso,\n"
         "       decode(p.situacao, 'E', 'Aguardando Aprovação', 'A', 'Aprovado', '') situacao,\n"
         // A reservation of no boxes has no average weight of its own (not a division by 0).
         "       nvl(i.peso_medio_estoque,round((e.quantidade_reservada_peso /"
         "decode(e.quantidade_reservada,0,null,e.quantidade_reservada)),3)) media_peso_estoque,\n"
         "       0 peso_item,\n"
         "       e.quantidade_reservada, e.quantidade_reservada_peso\n"
         "  from torva_ven.produto o, torva_ven.estoque_reservado e, torva_ven.item_pedido i,\n"
         "       torva_ven.pedido p, torva_fin.cliente c, torva_fin.representante r\n"
         " where e.sequencial_produto_principal    = o.sequencial_produto\n"
         "   and i.sequencial_item_pedido          = e.sequencial_item_pedido\n"
         "   and p.sequencial_pedido               = i.sequencial_pedido\n"
         "   and p.sequencial_pedido               = e.sequencial_pedido\n"
         "   and p.situacao NOT IN ('C', 'F', 'R')\n"
         "   and nvl(p.data_entrega,p.data_emissao) <= nvl(:data_entrega,trunc(sysdate))\n"
         "   and p.codigo_empresa in " +
         kEmpresasAlmoxarifados + "\n" + kJuncaoPedido + "   and :base_estoque_comercial = 'F'\n";
}

std::string ItensCota() {
  return std::string(
             "select (p.sequencial_pedido||i.sequencial_item_pedido) chave,\n"
             "       i.sequencial_produto sequencial_produto_principal,\n") +
         kColunasPedido +
         "       decode(i.modo_embarque,'L',nvl(torva_ven.pkg_item_pedido.volumetotalexpedido(i.sequencial_item_pedido,"
         "'U'),0), nvl(i.quantidade_expedido,0)) quantidade_expedido_caixa,\n"
         "       decode(i.modo_embarque,'L',nvl(torva_ven.pkg_item_pedido.volumetotalexpedido(i.sequencial_item_pedido,"
         "'P'),0), nvl(i.quantidade_peso,0)) quantidade_expedido_peso,\n"
         "       decode(p.situacao, 'E', 'Aguardando Aprovação', 'A', 'Aprovado', 'F', 'Faturado') situacao,\n"
         "       o.peso_liquido media_peso_estoque,\n"
         "       CASE WHEN i.expedido = 1 THEN\n"
         "            decode(i.tipo_unidade_medida, 'U', i.quantidade_original * "
         "nvl(i.peso_medio_estoque, nvl(o.peso_liquido, 0)), i.quantidade_original)\n"
         "       ELSE decode(i.tipo_unidade_medida, 'U', i.quantidade * nvl(i.peso_medio_estoque, nvl(o.peso_liquido, 0)),"
         " i.quantidade)\n"
         "       END peso_item,\n"
         "       0 quantidade_reservada, 0 quantidade_reservada_peso\n"
         "  from torva_ven.disponibilidade_vendida dv, torva_ven.item_pedido i, torva_ven.pedido p,\n"
         "       torva_ven.produto o, torva_fin.cliente c, torva_fin.representante r\n"
         " where dv.id_disponibilidade_produto       = :id_disponibilidade_produto\n"
         "   and dv.sequencial_item_pedido           = i.sequencial_item_pedido\n"
         "   and p.sequencial_pedido                 = i.sequencial_pedido\n"
         "   and o.sequencial_produto                = i.sequencial_produto\n"
         "   and p.codigo_empresa in " +
         kEmpresasPermitidas + "\n   and p.codigo_empresa in " + kEmpresasAlmoxarifados + "\n" + kJuncaoPedido +
         "   and :base_estoque_comercial = 'C'\n";
}

// The average weight of the order rows: 1 when it is 0.
const char* const kMedia = "decode(t.media_peso_estoque,0,1,t.media_peso_estoque)";

}  // namespace

std::string SqlConsulta() {
  return "select x.*\n  from (" + RamoFisico() + "union all\n" + RamoCota() +
         "       ) x\n"
         " order by x.codigo_familia, x.codigo_linha, x.codigo_produto";
}

std::string SqlConsultaDetalhe() {
  const std::string media = kMedia;
  return "select t1.* /*PRG #7654*/,\n"
         "       case when (nvl(t1.quantidade_pedido_cx,0) = 0) and (quantidade_pedido_peso > 0) then 1 else "
         "t1.quantidade_pedido_cx end quantidade_pedido_caixa,\n"
         "       case when t1.peso_corte > 0 then t1.peso_corte end peso_corte_nulo,\n"
         "       case when t1.qtde_corte > 0 then t1.qtde_corte end qtde_corte_nulo,\n"
         "       (select f.verifica_estoque from torva_rh.funcionario f where f.username = t1.usuario_digitacao) "
         "valida_cota_estoque\n"
         "  from (select t.*,\n"
         "               decode(:base_estoque_comercial, 'C', t.quantidade, 'F', t.quantidade_reservada,\n"
         "                      decode(t.tipo_unidade_medida, 'U', t.quantidade, 'P', trunc(round((t.quantidade / " +
         media +
         "),1)))) quantidade_pedido_cx,\n"
         "               decode(:base_estoque_comercial, 'C', t.peso_item, 'F', t.quantidade_reservada_peso,\n"
         "                      decode(t.tipo_unidade_medida, 'P', t.quantidade, 'U', round(t.quantidade * " +
         media +
         ", 3))) quantidade_pedido_peso,\n"
         "               sum(round(decode(t.tipo_unidade_medida, 'U', t.quantidade_comparacao, (t.quantidade_comparacao / " +
         media +
         " )))) over() quantidade_pedido_caixa_total,\n"
         "               sum(round((decode(t.tipo_unidade_medida, 'U', (t.quantidade_comparacao * " +
         media +
         "), t.quantidade_comparacao)),3)) over() quantidade_pedido_peso_total,\n"
         "               decode(t.tipo_unidade_medida, 'P', t.quantidade_corte, round(t.quantidade_corte * "
         "t.peso_medio_estoque,3)) peso_corte,\n"
         // An item without average weight counts it as 1, as the box columns do (no division by 0).
         "               decode(t.tipo_unidade_medida, 'U', t.quantidade_corte, round((t.quantidade_corte / "
         "decode(t.peso_medio_estoque,0,1,t.peso_medio_estoque))+ 0.499)) qtde_corte\n"
         "          from (" +
         ItensFisicos() + "                union all\n" + ItensCota() +
         "               ) t\n"
         "       ) t1\n"
         " order by t1.sequencial_produto_principal, nvl(t1.data_entrega, t1.data_emissao), t1.numero_pedido";
}

std::string SqlAtualizaGrid() {
  return std::string("select ") + kSomasFisicas +
         "\n"
         "  from TABLE (torva_mat.pkg_saldo_estoque.ppl_saldo_disponivel_vendas (:codigo_material,\n"
         "              trunc(SYSDATE), nvl(:data_entrega,trunc(SYSDATE)))) ppl\n"
         " where ppl.codigo_empresa = :codigo_empresa\n"
         "   and ppl.sequencial_produto = :sequencial_produto";
}

std::string SqlAtualizaEstoque() {
  // A missing job (no row) and a failing run raise: the screen reports them.
  return "DECLARE\n"
         "  JOB_NUM NUMBER;\n"
         "BEGIN\n"
         "  SELECT JOB\n"
         "    INTO JOB_NUM\n"
         "    FROM DBA_JOBS\n"
         "   WHERE UPPER(WHAT) LIKE '%TORVA_PCP.PKG_CONTA_CORRENTE_LOTE.ATUALIZA_ESTOQUE_AUTOMATICO%'\n"
         "     AND rownum <= 1;\n"
         "  SYS.DBMS_IJOB.RUN(JOB_NUM, TRUE);\n"
         "END;";
}

std::string SqlUltimaAtualizacao() {
  return "select last_date from dba_jobs  where UPPER(WHAT) LIKE "
         "'%TORVA_PCP.PKG_CONTA_CORRENTE_LOTE.ATUALIZA_ESTOQUE_AUTOMATICO%'\n"
         "   AND rownum <= 1";
}

std::string SqlParametroVenda() {
  return "SELECT P.CORTE_AUTOMATICO_PEDIDO,\n"
         "       P.COTA_ESTOQUE_SEGMENTAR\n"
         "  FROM TORVA_VEN.PARAMETROS P\n"
         " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA";
}

std::string SqlFuncionario() {
  // Matched exactly: under LIKE a "_" in a user name would read another employee's row.
  return "select base_estoque_comercial\n  from torva_rh.funcionario\n where username = trim(user)";
}

std::string SqlGravaBaseEstoque() {
  return "update torva_rh.funcionario \n"
         "   set base_estoque_comercial = :base_estoque_comercial \n"
         " where username = trim(user) ";
}

std::string SqlCampanhaFIFO() {
  return "select 0 id_faixa_fifo, 0 id_campanha_fifo, 'Nenhuma' descricao, to_date(null) data_vigencia_inicial\n"
         "  from dual\n"
         "union\n"
         "select cf.id_faixa_fifo, cf.id_campanha_fifo, '('||cf.id_campanha_fifo||')' || cf.descricao descricao,\n"
         "       cf.data_vigencia_inicial\n"
         "  from torva_ven.campanha_fifo cf\n"
         " where cf.codigo_empresa = :codigo_empresa\n"
         "   and ((trunc(sysdate)  between data_vigencia_inicial  and  cf.data_vigencia_final  )\n"
         "        or exists (select 1\n"
         "                     from torva_ven.item_pedido i, torva_ven.pedido p, torva_ven.produto pr,\n"
         "                          torva_fin.cliente c, torva_mat.estado es, torva_ven.item_grupo_icms ig,\n"
         "                          torva_ven.estoque_reservado e\n"
         "                    where i.id_campanha_fifo                 > 0\n"
         "                      and p.sequencial_pedido = i.sequencial_pedido\n"
         "                      and pr.sequencial_produto = i.sequencial_produto\n"
         "                      and c.codigo_cliente = p.codigo_cliente\n"
         "                      and es.uf (+) = c.uf\n"
         "                      and ig.sequencial_grupo_icms (+) = pr.sequencial_grupo_icms\n"
         "                      and ig.sequencial_categoria_pedido (+) = p.sequencial_categoria_pedido\n"
         "                      and ig.destino (+) = es.codigo_regiao\n"
         "                      and e.sequencial_item_pedido (+) = i.sequencial_item_pedido\n"
         // Driven by the campaign items: the company's orders are far more.
         "                      and p.codigo_empresa+0 = :codigo_empresa\n"
         "                      and ((i.quantidade > 0) or (i.quantidade_corte > 0))\n"
         "                      and (((i.modo_embarque = 'B') and (nvl(ig.gera_saida_estoque, 0) = 1)) or "
         "((i.modo_embarque = 'L') and (P.EXPEDIDO = 0)))\n"
         "                      and nvl(p.data_entrega,p.data_emissao) <= nvl(:data_entrega,trunc(sysdate))\n"
         "                      and p.situacao                         NOT IN ('C', 'F', 'R')))\n"
         " order by id_faixa_fifo,data_vigencia_inicial ASC";
}

std::string SqlExisteCampanha() {
  return " select c.*  \n"
         "   from torva_ven.campanha_fifo c \n"
         "  where rownum = 1 ";
}

std::string SqlAlmoxarifadoPadrao() {
  return "select almoxarifado_padrao from torva_ven.parametros where codigo_empresa = :codigo_empresa";
}

std::string SqlAlmoxarifadosEmpresa() {
  return "select codigo_almoxarifado from torva_mat.almoxarifado where codigo_empresa = :codigo_empresa";
}

std::string SqlConfiguracaoEstoque() {
  return " select estoque_automatico \n"
         "       ,estoque_on_line \n"
         "   from torva.config_torva ";
}

std::string SqlPesquisaAlmoxarifado() {
  return "SELECT *\n"
         "FROM (\n"
         "SELECT 0 sel, a.codigo_almoxarifado \"Código\", a.nome \"Descrição\", a.ativo\n"
         "  FROM torva_mat.almoxarifado a\n"
         " WHERE a.codigo_empresa in (select ep.codigo_empresa from torva.empresas_permitidas ep)\n"
         "   AND a.codigo_almoxarifado not in (select c.numero from torva.clausula_in c where c.chave = 3)\n"
         "   AND a.codigo_empresa = torva.pkg_torva.get_empresa\n"
         ")\n"
         "ORDER BY \"Código\"";
}

std::string SqlPesquisaRegiao() {
  return "SELECT /*PRG# 7654*/ 0 \"Código\", '< Todas >' \"Nome\" FROM DUAL\n"
         "UNION\n"
         "SELECT DISTINCT R.SEQUENCIAL_REGIAO_VENDA, R.Nome FROM TORVA_FIN.REGIAO_VENDA R";
}

std::string SqlPesquisaSetor() {
  return "SELECT /*PRG# 7654*/ 0 \"Código\", '< TODAS >' \"Fantasia\" FROM DUAL\n"
         "UNION\n"
         "SELECT S.SEQUENCIAL_SETOR_VENDA, S.NOME FROM TORVA_FIN.SETOR_VENDA S";
}

std::string SqlConsultaRel() {
  return "select t.codigo_familia, t.descricao_familia, (t.codigo_familia||' - '||t.descricao_familia)familia,\n"
         "       t.codigo_linha, t.descricao_linha, (t.codigo_linha||' - '||t.descricao_linha) linha,\n"
         "       t.codigo_produto, t.descricao_produto, t.sequencial_produto, t.codigo_material, t.codigo_empresa,\n"
         "       (select j.last_date from dba_jobs j where upper(j.what) like '%ATUALIZA_ESTOQUE%' and rownum = 1) "
         "data_ultima_atualizacao,\n"
         "       t.estoque_peso, t.estoque_caixa, t.pedido_peso, t.pedido_caixa, t.producao_dia_peso,\n"
         "       t.producao_dia_caixa,\n"
         "       decode(:desconsidera_producao_dia,1,t.disponivel_peso,t.disponivel_peso_producao) disponivel_peso,\n"
         "       decode(:desconsidera_producao_dia,1,t.disponivel_caixa,t.disponivel_caixa_producao) "
         "disponivel_caixa,\n"
         "       t.quantidade_bloqueada, t.peso_bloqueado\n"
         "  from (" +
         SaldoFisico(true) +
         "       ) t, torva.clausula_in clausula_in\n"
         " where clausula_in.chave  = 99\n"
         "   and clausula_in.numero = t.codigo_produto\n"
         " order by t.descricao_familia, t.descricao_linha, t.descricao_produto";
}

std::string SqlRamoAtividadeEmpresa() {
  return "SELECT RAMO_ATIVIDADE FROM TORVA_FIS.EMPRESA \n WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA ";
}

std::string SqlPermissaoAlterarPedidos() {
  return " SELECT /*PRG# 7654*/ \n"
         "        F.ALTERAR_PEDIDOS \n"
         "   FROM TORVA_RH.FUNCIONARIO F \n"
         "  WHERE F.USERNAME = USER ";
}

std::string SqlEquipeVenda() {
  return " SELECT e.codigo_equipe_venda \n"
         "       ,e.descricao \n"
         "   FROM torva_ven.equipe_venda e \n"
         "  WHERE e.id_equipe_venda = :id_equipe_venda ";
}

std::string SqlPermissaoVisualizarPedidos() {
  return " SELECT f.visualizar_pedidos \n"
         "   FROM torva_rh.funcionario f \n"
         "  WHERE f.username = USER ";
}

std::string SqlCliente() {
  return "SELECT /*PRG #7662*/ c.contato,\n"
         "       c.e_mail,\n"
         "       c.endereco||' '||c.numero endereco,\n"
         "       c.bairro,\n"
         "       c.cidade,\n"
         "       c.uf,\n"
         "       c.cep,\n"
         "       c.fone,\n"
         "       c.fax\n"
         "  FROM torva_fin.cliente c\n"
         " WHERE codigo_cliente = :codigo_cliente";
}

std::vector<Comando> ComandosConsultaEstoque() {
  return {{"Q_Consulta", SqlConsulta()},
          {"Q_ConsultaDetalhe", SqlConsultaDetalhe()},
          {"Q_AtualizaGrid", SqlAtualizaGrid()},
          {"Q_AtualizaEstoque", SqlAtualizaEstoque()},
          {"UltimaAtualizacaoEstoque", SqlUltimaAtualizacao()},
          {"Q_ParametroVenda", SqlParametroVenda()},
          {"Q_Funcionario", SqlFuncionario()},
          {"RG_BaseEstoqueClick", SqlGravaBaseEstoque()},
          {"QR_CampanhaFIFO", SqlCampanhaFIFO()},
          {"ConfiguraBandaCampanha", SqlExisteCampanha()},
          {"AlmoxarifadoPadrao", SqlAlmoxarifadoPadrao()},
          {"AlmoxarifadosEmpresa", SqlAlmoxarifadosEmpresa()},
          {"ConfiguracaoEstoque", SqlConfiguracaoEstoque()},
          {"PesquisaAlmoxarifado", SqlPesquisaAlmoxarifado()},
          {"PesquisaRegiao", SqlPesquisaRegiao()},
          {"PesquisaSetor", SqlPesquisaSetor()},
          {"Q_ConsultaRel", SqlConsultaRel()},
          {"RamoAtividadeEmpresa", SqlRamoAtividadeEmpresa()},
          {"PermissaoAlterarPedidos", SqlPermissaoAlterarPedidos()},
          {"EquipeVenda", SqlEquipeVenda()},
          {"PermissaoVisualizarPedidos", SqlPermissaoVisualizarPedidos()},
          {"Q_Cliente", SqlCliente()}};
}

}  // namespace orv::stock
