# Line {i} of invoice {numero}: product i, quantity i, weight 100 i + 0.5.
INSERT INTO TORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES ({numero}, {i}, {i}, 100 * {i} + 0.5)
