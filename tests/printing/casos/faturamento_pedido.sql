# An order of the load list with its certificate observation, and its row of the host's
# certificate screen (consignee and destination of its invoices' client).
default observacao=
default consignatario=MERCADO CENTRAL
default destino=SAO PAULO - SP
INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, OBSERVACAO_CERTIFICADO) VALUES ({pedido}, 1, 1, '{observacao}')
INSERT INTO TORVA_VEN.CERTIFICADO_INSPECAO_ITEM (SEQUENCIAL_PEDIDO, LINHA, CODIGO_EMPRESA, CONSIGNATARIO, DESTINO, OBSERVACAO_CERTIFICADO) VALUES ({pedido}, 1, 1, '{consignatario}', '{destino}', '{observacao}')
