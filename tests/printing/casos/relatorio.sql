# Report row {i} of an order as the host's report query shows it: quantity i, weight 500 i + 0.5.
default remetente=FRIGORIFICO LORQUIN LTDA
default consignatario=MERCADO CENTRAL
default destino=SAO PAULO - SP
INSERT INTO TORVA_VEN.CERTIFICADO_INSPECAO_ITEM (SEQUENCIAL_PEDIDO, LINHA, CODIGO_EMPRESA, DESCRICAO, NATUREZA_VOLUME, QUANTIDADE, PESO, NOTAS, CONSIGNATARIO, DESTINO, REMETENTE, EMBARCADOR, MEIO_TRANSPORTE, NUMERO_LACRE) VALUES ({pedido}, {i}, 1, 'CORTE {pedido}-{i}', 'CAIXAS', {i}, 500 * {i} + 0.5, '70' || {pedido}, '{consignatario}', '{destino}', '{remetente}', 'TRANSPORTES RAPIDO', 'CAMINHAO BAU PLACA: ABC1D23', 'L-{pedido}')
