# Report row {i} of the order's product: quantity i, weight 100 i + 0.5, issued 2019-02-07.
default observacao=
default consignatario=MERCADO CENTRAL
default destino=SAO PAULO - SP
default empresa=1
default origem=
INSERT INTO TORVA_VEN.CERTIFICADO_INSPECAO_ITEM (SEQUENCIAL_PEDIDO, LINHA, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO, DESCRICAO, NATUREZA_VOLUME, QUANTIDADE, PESO, NOTAS, CONSIGNATARIO, DESTINO, REMETENTE, EMBARCADOR, PONTO_EMBARQUE, MARCA, SIF, ESTABELECIMENTO_ORIGEM, PLACAS, PLACA_VEICULO, NUMERO_LACRE, DATA_EMISSAO, OBSERVACAO_CERTIFICADO) VALUES ({pedido}, {i}, {empresa}, {produto}, 'CORTE {pedido}-{i}', 'CAIXAS', {i}, 100 * {i} + 0.5, '70' || {pedido}, '{consignatario}', '{destino}', 'FRIGORIFICO CALVEX', 'TRANSPORTES RAPIDO', 'CAMPO VERDE - MT', 'CALVEX', '1234', '{origem}', 'ABC1D23 / DEF4G56', 'ABC1D23', 'L-{pedido}', TO_DATE('2019-02-07', 'YYYY-MM-DD'), '{observacao}')
