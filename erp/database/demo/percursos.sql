-- Demo rows that let a user walk each screen's main paths and its main refusals (after every
-- other demo file): clients of every kind the order screens tell apart, the categories that
-- open the order's other tabs, a second user who approves what a clerk may not, and the
-- addresses of the stand-in of the outside services (erp-servicos, default port 8790).
-- Statements end with ';'.
--
-- Demo account (a public demo value, as those of demo.sql):
--   GERENTE1  gerente1-demo   sales manager: approves overdue clients on load lists, orders and
--                             load lists the taxpayer registry could not check
CREATE USER GERENTE1 IDENTIFIED BY "gerente1-demo";
INSERT INTO TORVA.USUARIO_EMPRESA (USERNAME, CODIGO_EMPRESA) VALUES ('GERENTE1', 1);
INSERT INTO TORVA.USUARIO_EMPRESA (USERNAME, CODIGO_EMPRESA) VALUES ('GERENTE1', 2);
INSERT INTO TORVA_RH.FUNCIONARIO (USERNAME, NOME, PERMITE_CLIENTE_DEV_ROMANEIO, ALTERAR_PEDIDOS, VISUALIZAR_PEDIDOS,
                                  VISUALIZA_PEDIDOS_USUARIO, ALTERA_PEDIDO_APROVADO, CANCELAR_PEDIDO,
                                  VISUALIZAR_REGIOES, PERMITE_LIBERAR_PRECO_VENDA, PERMITE_GERAR_ROM_TELA_PEDIDO,
                                  PERMITE_REABRIR_PEDIDO, VISUALIZA_FRETE_PEDIDO, LIBERA_PEDIDO_SEM_SINTEGRA,
                                  PERMITE_ALTERAR_ROM_INTEGRADO)
  VALUES ('GERENTE1', 'Ana Gerente', 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1);
-- VENDAS1 may ask for the release of an order the registry could not check.
UPDATE TORVA_RH.FUNCIONARIO SET LIBERA_PEDIDO_SEM_SINTEGRA = 1 WHERE USERNAME = 'VENDAS1';

-- Order 1002 (Acougue Central, R$ 2.116,13) fits its client's limit per order.
UPDATE TORVA_FIN.CLIENTE SET LIMITE_PEDIDO = 5000 WHERE CODIGO_CLIENTE = 2;

-- The stand-in of the outside services: the NF-e manager (its registry lookup) and the card
-- checkout. Its access values are public demo values.
UPDATE TORVA_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = '8790', EDOC_GRUPO = '1', EDOC_USUARIO = 'edoc',
                                EDOC_SENHA = 'edoc-demo';
UPDATE TORVA_MAT.INTEGRACAO_API SET URL = 'http://127.0.0.1:8790', USUARIO = 'checkout-demo', SENHA = 'checkout-demo'
 WHERE ID_INTEGRACAO_API = 1;

-- The representative may grant promotional and financial discounts, and special ones to the
-- clients that allow them; company 1 charges freight on the order.
UPDATE TORVA_FIN.REPRESENTANTE SET DESCONTO_PROMOCIONAL = 1, DESCONTO_CONCEDIDO = 1, DESCONTO_ESPECIAL = 1
 WHERE CODIGO_REPRESENTANTE = 1;
UPDATE TORVA_VEN.PARAMETROS SET UTILIZA_FRETE_PEDIDO = 1, VALIDA_CLIENTE_DEV_ROMANEIO = 1 WHERE CODIGO_EMPRESA = 1;

-- Categories besides "Venda": one the taxpayer registry checks, an indirect export (port of
-- origin), a sale delivered on another client's behalf (remittance) and one that checks the
-- SUFRAMA registration; all sold by the representative.
INSERT INTO TORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA, NECESSITA_APROVACAO,
                                        CODIGO_MODELO_DOCUMENTO, PERMISSAO_EMPRESA, CATEGORIA_DEFAULT,
                                        FATURAMENTO_PRODUTO_FALTA, GERAR_NOTA_REMESSA, CONSULTA_SIT_CLIENTE_SEFAZ,
                                        BLOQUEIO_POR_LIMITE, TOLERANCIA, SUB_OPERACAO, VENDA_EXPORTACAO_INDIRETA,
                                        VALIDA_SUFRAMA)
  SELECT C.ID, C.DESCRICAO, 1, 'N', '55', 0, 0, 0, C.REMESSA, C.SEFAZ, 1, 0, C.SUB_OPERACAO, C.EXPORTACAO, C.SUFRAMA
    FROM (SELECT 4 ID, 'Venda Consulta Sefaz' DESCRICAO, 0 REMESSA, 1 SEFAZ, NULL SUB_OPERACAO, 0 EXPORTACAO,
                 0 SUFRAMA FROM DUAL
          UNION ALL SELECT 5, 'Exportacao Indireta', 0, 0, 'EXP', 1, 0 FROM DUAL
          UNION ALL SELECT 6, 'Venda Conta e Ordem', 1, 0, NULL, 0, 0 FROM DUAL
          UNION ALL SELECT 7, 'Venda Zona Franca', 0, 0, NULL, 0, 1 FROM DUAL) C;
INSERT INTO TORVA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_REPRESENTANTE, "DEFAULT")
  SELECT SEQUENCIAL_CATEGORIA_PEDIDO, 1, 0 FROM TORVA_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO >= 4;
-- SUFRAMA clients get the rate of their region's ICMS group on the zone category.
INSERT INTO TORVA_MAT.ESTADO (UF, NOME, CODIGO_REGIAO) VALUES ('AM', 'Amazonas', 'N');
INSERT INTO TORVA_MAT.ESTADO (UF, NOME, CODIGO_REGIAO) VALUES ('EX', 'Exterior', 'EX');

-- Ports of origin of exports.
INSERT INTO TORVA_VEN.PORTO (SEQUENCIAL_PORTO, DESCRICAO, UF) VALUES (1, 'Porto de Santos', 'SP');
INSERT INTO TORVA_VEN.PORTO (SEQUENCIAL_PORTO, DESCRICAO, UF) VALUES (2, 'Porto de Paranagua', 'PR');

-- Commercial sections.
INSERT INTO TORVA_VEN.SECAO_COMERCIAL (ID_SECAO_COMERCIAL, DESCRICAO) VALUES (1, 'Acougue');
INSERT INTO TORVA_VEN.SECAO_COMERCIAL (ID_SECAO_COMERCIAL, DESCRICAO) VALUES (2, 'Frios e Congelados');

-- New clients (entity codes 105 to 114), all of the representative, by bank slip, table 10:
--   105 Rede Boa Compra (head office): demands its purchase-order number, has commercial
--       sections and special discounts; 106 and 107 are its stores (store network)
--   108 Importadora del Plata: a foreign client (exports)
--   109 Distribuidora Manaus: valid SUFRAMA registration; 111 Comercial Rio Negro: expired
--   112 Emporio Atrasado: a bank slip overdue for ten days
--   113 Casa de Carnes Sem Cadastro: the registry's lookup of its CNPJ fails
--   114 Frigorifico Inativo: not enabled in the taxpayer registry
INSERT INTO TORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, CPF_CNPJ, CEP, CIDADE, UF, FONE, ATIVA, BAIRRO)
  VALUES (5, 105, 'Rede Boa Compra Supermercados Ltda', 'Boa Compra', '66.777.888/0001-06', '01310-100', 'Sao Paulo', 'SP',
          '(11) 4004-1000', 1, 'Bela Vista');
INSERT INTO TORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, CPF_CNPJ, CEP, CIDADE, UF, FONE, ATIVA, BAIRRO)
  VALUES (6, 106, 'Rede Boa Compra Supermercados Ltda', 'Boa Compra Loja Norte', '66.777.888/0002-89', '01001-000',
          'Sao Paulo', 'SP', NULL, 1, 'Se');
INSERT INTO TORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, CPF_CNPJ, CEP, CIDADE, UF, FONE, ATIVA, BAIRRO)
  VALUES (7, 107, 'Rede Boa Compra Supermercados Ltda', 'Boa Compra Loja Campinas', '66.777.888/0003-60', '13010-000',
          'Campinas', 'SP', NULL, 1, 'Centro');
INSERT INTO TORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, CPF_CNPJ, CEP, CIDADE, UF, FONE, ATIVA, BAIRRO)
  VALUES (8, 108, 'Importadora del Plata SA', 'Del Plata', NULL, NULL, 'Buenos Aires', 'EX', NULL, 1, NULL);
INSERT INTO TORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, CPF_CNPJ, CEP, CIDADE, UF, FONE, ATIVA, BAIRRO)
  VALUES (9, 109, 'Distribuidora Manaus Ltda', 'Dist Manaus', '77.888.999/0001-00', '69005-000', 'Manaus', 'AM', NULL, 1,
          'Centro');
INSERT INTO TORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, CPF_CNPJ, CEP, CIDADE, UF, FONE, ATIVA, BAIRRO)
  VALUES (11, 111, 'Comercial Rio Negro Ltda', 'Rio Negro', '88.999.000/0001-40', '69005-000', 'Manaus', 'AM', NULL, 1,
          'Centro');
INSERT INTO TORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, CPF_CNPJ, CEP, CIDADE, UF, FONE, ATIVA, BAIRRO)
  VALUES (12, 112, 'Emporio Atrasado Ltda', 'Emporio Atrasado', '99.000.111/0001-08', '13010-000', 'Campinas', 'SP', NULL,
          1, 'Centro');
INSERT INTO TORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, CPF_CNPJ, CEP, CIDADE, UF, FONE, ATIVA, BAIRRO)
  VALUES (13, 113, 'Casa de Carnes Sem Cadastro Ltda', 'Sem Cadastro', '55.555.555/0001-91', '01001-000', 'Sao Paulo',
          'SP', NULL, 1, 'Se');
INSERT INTO TORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, CPF_CNPJ, CEP, CIDADE, UF, FONE, ATIVA, BAIRRO)
  VALUES (14, 114, 'Frigorifico Inativo Ltda', 'Inativo', '44.444.444/0001-72', '01001-000', 'Sao Paulo', 'SP', NULL, 1,
          'Se');

INSERT INTO TORVA_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, NOME_FANTAZIA, TIPO_PESSOA, CGC, CGC_MATRIZ,
                               INSCRICAO_ESTADUAL, CEP, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, SEQUENCIAL_REGIAO_VENDA,
                               SEQUENCIAL_SITUACAO_CLIENTE, SEQUENCIAL_TABELA_PRECO, LIMITE_CREDITO, LIMITE_PEDIDO,
                               EXIGE_INF_PEDIDO_COMPRA_XML, PERMITIR_DESCONTO_ESPECIAL, CODIGO_CIDADE)
  SELECT E.CODIGO_ENTIDADE - 100, E.ID_ENTIDADE, E.NOME, E.FANTASIA, 'J', E.CPF_CNPJ,
         CASE WHEN E.ID_ENTIDADE IN (5, 6, 7) THEN '66.777.888/0001-06' ELSE E.CPF_CNPJ END, '110.200.300.400', E.CEP,
         CASE E.UF WHEN 'EX' THEN 'Avenida Corrientes' ELSE 'Rua do Comercio' END, '10', E.BAIRRO, E.CIDADE, E.UF,
         CASE WHEN E.CIDADE = 'Sao Paulo' THEN 1 ELSE 2 END, 1, 1, 50000, 20000,
         CASE WHEN E.ID_ENTIDADE = 5 THEN 1 ELSE 0 END, CASE WHEN E.ID_ENTIDADE = 5 THEN 1 ELSE 0 END,
         CASE E.CIDADE WHEN 'Sao Paulo' THEN 1 WHEN 'Campinas' THEN 2 ELSE NULL END
    FROM TORVA_VEN.ENTIDADE E
   WHERE E.ID_ENTIDADE BETWEEN 5 AND 14 AND E.ID_ENTIDADE <> 10;
UPDATE TORVA_FIN.CLIENTE SET SUFRAMA = '200123456', DATA_VALIDADE_SUFRAMA = TRUNC(SYSDATE) + 180 WHERE CODIGO_CLIENTE = 9;
UPDATE TORVA_FIN.CLIENTE SET SUFRAMA = '200654321', DATA_VALIDADE_SUFRAMA = TRUNC(SYSDATE) - 30 WHERE CODIGO_CLIENTE = 11;
INSERT INTO TORVA_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE)
  SELECT CODIGO_CLIENTE, 1 FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE >= 5;
INSERT INTO TORVA_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA)
  SELECT CODIGO_CLIENTE, 1 FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE >= 5;
INSERT INTO TORVA_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO, PADRAO)
  SELECT CODIGO_CLIENTE, 1, 1 FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE >= 5;
INSERT INTO TORVA_VEN.SECAO_COMERCIAL_CLIENTE (CODIGO_CLIENTE, ID_SECAO_COMERCIAL, SEQUENCIAL_TABELA_PRECO) VALUES (5, 1, 1);
INSERT INTO TORVA_VEN.SECAO_COMERCIAL_CLIENTE (CODIGO_CLIENTE, ID_SECAO_COMERCIAL, SEQUENCIAL_TABELA_PRECO) VALUES (5, 2, 1);
-- The head office's delivery place besides its main address.
INSERT INTO TORVA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, NUMERO_MATRICULA, CNPJ_COBRANCA,
                                     RAZAO_SOCIAL, ENDERECO, NUMERO, BAIRRO, CIDADE, CEP, UF)
  VALUES (1, 5, '0001', '66.777.888/0001-06', 'Rede Boa Compra - Centro de Distribuicao', 'Rodovia Anhanguera km 30',
          'S/N', 'Distrito Industrial', 'Cajamar', '07750-000', 'SP');
INSERT INTO TORVA_VEN.ITEM_GRUPO_ICMS (SEQUENCIAL_GRUPO_ICMS, SEQUENCIAL_CATEGORIA_PEDIDO, DESTINO, ALIQUOTA, DESCONTO_SUFRAMA)
  VALUES (1, 7, 'N', 12, 7);

-- Emporio Atrasado owes a bank slip due ten days ago.
INSERT INTO TORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_CLIENTE, CODIGO_EMPRESA_LOCAL,
                                      ID_ESPECIE_COBRANCA, DATA_VENCIMENTO, DATA_BAIXA, VALOR)
  VALUES (2, '3990-1', 12, 1, 1, TRUNC(SYSDATE) - 10, NULL, 780);
