# Invoice {nota} (number {numero}) of an order to a client.
INSERT INTO TORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SITUACAO, SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO) VALUES ({nota}, {numero}, '{situacao}', {pedido}, {cliente}, 1, 1)
