# Invoice {numero} of an order to a client, issued 2024-03-05.
default situacao=G
INSERT INTO TORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SITUACAO, SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, DATA_EMISSAO) VALUES ({numero}, {numero}, '{situacao}', {pedido}, {cliente}, 1, 1, TO_DATE('2024-03-05', 'YYYY-MM-DD'))
