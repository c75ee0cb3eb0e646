# An order of the company with its invoice ({pedido}0).
default empresa=1
INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES ({pedido}, {empresa})
INSERT INTO TORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES ({pedido}0, {pedido})
