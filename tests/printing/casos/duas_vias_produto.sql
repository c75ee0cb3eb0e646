# Product {produto} (COMESTIVEL as given, SQL text) on the order's invoice, and the order's
# item of it (id pedido * 100 + produto) with two lots: item * 10 + 1 produced under the
# company's SIF, item * 10 + 2 under another.
default comestivel=1
INSERT INTO TORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, COMESTIVEL) VALUES ({produto}, 'PRODUTO {produto}', {comestivel})
INSERT INTO TORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO) VALUES ({pedido}0, {produto})
INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) VALUES ({pedido} * 100 + {produto}, {pedido}, {produto})
INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES ({pedido} * 100 + {produto}, {pedido} * 100 + {produto})
INSERT INTO TORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) VALUES (({pedido} * 100 + {produto}) * 10 + 1, {pedido} * 100 + {produto}, '1234')
INSERT INTO TORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) VALUES (({pedido} * 100 + {produto}) * 10 + 2, {pedido} * 100 + {produto}, '999')
