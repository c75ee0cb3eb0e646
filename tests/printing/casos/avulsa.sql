# Item {i} typed on the manual-entry screen: weight 1000 + i + 0.25, volume i.
INSERT INTO TORVA_VEN.TEMP_CERTIFICADO_AVULSA (SEQUENCIA, DESCRICAO, PESO, VOLUME, NATUREZA) VALUES ({i}, 'PRODUTO {i}', 1000 + {i} + 0.25, {i}, 'CAIXAS')
