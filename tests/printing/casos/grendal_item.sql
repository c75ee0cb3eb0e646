# Line {i} of invoice {nota}: product base + i (code the same), quantity i, weight 100 i + 0.5.
INSERT INTO TORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_FATURAMENTO, ESPECIE_VOLUME, SIF) VALUES ({base} + {i}, {base} + {i}, 'PRODUTO ' || ({base} + {i}), 'CAIXAS', 1234)
INSERT INTO TORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES ({nota}, {base} + {i}, {i}, 100 * {i} + 0.5)
