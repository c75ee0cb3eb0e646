-- Demo data of the sanitary certificates and transit guides (after demo.sql): the report rows
-- the host's certificate screen reads for today's invoiced order 1005 (its id is 5), the
-- products of its invoice, and the production lots of its item, so that
--   erp-host print DB --library liborvalis.so --export ex_impressao_certificado_sanitario_pintok --orders 5
-- prints a certificate (and ex_ImpressaoGuiaTransitoPintok a guide) and marks the lots.
-- Statements end with ';'.

-- The plant of company 1 under federal inspection (SIF 1234).
UPDATE TORVA_FIS.EMPRESA SET CIDADE = 'CAMPO VERDE', UF = 'MT', SIF = 1234, ESTABELECIMENTO_ORIGEM = 'UNIDADE CAMPO VERDE'
 WHERE CODIGO_EMPRESA = 1;
UPDATE TORVA_VEN.PARAMETROS SET IMPRIME_DADOS_CERTIFICADO = 0 WHERE CODIGO_EMPRESA = 1;
UPDATE TORVA_VEN.PRODUTO SET COMESTIVEL = 1 WHERE SEQUENCIAL_PRODUTO IN (1, 2, 3);

-- What invoice 4501 of order 1005 carries: 30 boxes of hamburger.
INSERT INTO TORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO)
  VALUES (1, 2, 30, 61.2);

-- The item's two production lots, one of the plant's own SIF and one bought from another plant.
INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (100511, 10051);
INSERT INTO TORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) VALUES (1005111, 100511, '1234');
INSERT INTO TORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) VALUES (1005112, 100511, '999');

-- The report rows: the hamburger in two pallets of 15 boxes.
INSERT INTO TORVA_VEN.CERTIFICADO_INSPECAO_ITEM (SEQUENCIAL_PEDIDO, LINHA, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO, DESCRICAO,
                                                 NATUREZA_VOLUME, QUANTIDADE, PESO, NOTAS, CONSIGNATARIO, DESTINO,
                                                 REMETENTE, EMBARCADOR, PONTO_EMBARQUE, CIDADE, MARCA, NOME_FANTASIA,
                                                 SIF, SIF_EMPRESA, ESTABELECIMENTO_ORIGEM, MEIO_TRANSPORTE, PLACAS,
                                                 PLACA_VEICULO, HORA_LACRE, NUMERO_LACRE, DATA_EMISSAO)
  SELECT P.SEQUENCIAL_PEDIDO, L.LINHA, 1, 2, 'HAMBURGUER BOVINO CX 12 UN', 'CAIXAS', 15, 30.6, '4501',
         'ACOUGUE CENTRAL LTDA', 'CAMPINAS - SP', 'FRIGORIFICO MODELO LTDA', 'TRANSPORTES RAPIDO',
         'CAMPO VERDE - MT', 'CAMPO VERDE - MT', 'MODELO', 'MODELO', '1234', '1234', 'UNIDADE CAMPO VERDE',
         'CAMINHAO BAU', 'BRA2E19', 'BRA2E19', '10:15', 'LACRE-000123', TRUNC(SYSDATE)
    FROM TORVA_VEN.PEDIDO P, (SELECT 1 LINHA FROM DUAL UNION ALL SELECT 2 LINHA FROM DUAL) L
   WHERE P.NUMERO_PEDIDO = 1005 AND P.CODIGO_EMPRESA = 1;
