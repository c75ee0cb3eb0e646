-- The load lists' objects: what a load list records (company, creator, cost object, freight,
-- remark), the commission types that mark marchant orders, the orders' routing-system
-- integration, the load items of a dispatched load list, the sequence of load lists, and the
-- indexes the load-list statements need on a customer's volumes. The postal codes, cities and
-- delivery places they show are the order screens' (torva_pedido_detalhe.sql).
-- Statements end with ';'.

-- USUARIO_VISTO is the user who created the load list; DATA when; CODIGO_OBJETO_CUSTO and
-- CODIGO_MODALIDADE_FRETE come from its first order; OBSERVACOES is written at dispatch.
ALTER TABLE TORVA_VEN.ROMANEIO ADD (CODIGO_EMPRESA NUMBER(5), DATA DATE, USUARIO_VISTO VARCHAR2(30),
  CODIGO_OBJETO_CUSTO NUMBER(10), CODIGO_MODALIDADE_FRETE NUMBER(2), OBSERVACOES VARCHAR2(4000));
CREATE SEQUENCE TORVA_VEN.SQ_ROMANEIO START WITH 1 INCREMENT BY 1 NOCACHE;

-- The cost object an order category's orders are charged to; a load list takes one only.
ALTER TABLE TORVA_VEN.CATEGORIA_PEDIDO ADD (CODIGO_OBJETO_CUSTO NUMBER(10));
-- UTILIZA_ORDEM_ENTREGA 1: the loading sequence is reversed when the load list is dispatched
-- (the last order delivered is loaded first).
ALTER TABLE TORVA_VEN.PARAMETROS ADD (UTILIZA_ORDEM_ENTREGA NUMBER(1));
-- PERMITE_ALTERAR_ROM_INTEGRADO 1: may change a load list already sent to a routing system.
ALTER TABLE TORVA_RH.FUNCIONARIO ADD (PERMITE_ALTERAR_ROM_INTEGRADO NUMBER(1) DEFAULT 0);
ALTER TABLE TORVA_VEN.ENTIDADE ADD (BAIRRO VARCHAR2(60));

-- Commission types of representatives. COMPOSICAO: 'S' standard, 'O' over the price, 'R'
-- repass (a representative who buys for himself: a marchant), 'M' margin.
CREATE TABLE TORVA_FIN.TIPO_COMISSAO (
  ID_TIPO_COMISSAO  NUMBER(10) PRIMARY KEY,
  DESCRICAO         VARCHAR2(60),
  COMPOSICAO        VARCHAR2(1)
);
ALTER TABLE TORVA_FIN.REPRESENTANTE ADD (ID_TIPO_COMISSAO NUMBER(10));

-- The routing systems' state of an order: SITUACAO_INTEGRACAO 'P' pending, 'E' sent, 'R'
-- returned by the routing system.
CREATE TABLE TORVA_VEN.PEDIDO_INTEGRACAO (
  SEQUENCIAL_PEDIDO    NUMBER(10) PRIMARY KEY,
  SITUACAO_INTEGRACAO  VARCHAR2(1),
  DATA_INTEGRACAO      DATE
);

-- What was loaded on a load list, product by product, once the loading began.
CREATE TABLE TORVA_VEN.ITEM_ROMANEIO (
  ID_ITEM_ROMANEIO     NUMBER(10) PRIMARY KEY,
  SEQUENCIAL_ROMANEIO  NUMBER(10) NOT NULL,
  SEQUENCIAL_PRODUTO   NUMBER(10),
  QUANTIDADE           NUMBER(15,3),
  PESO                 NUMBER(15,3)
);

-- A load list's orders in loading order; a company's orders on no load list by issue date
-- (the orders a load list may take); a representative's orders of a day (marchant orders); the
-- picked lots of an item.
CREATE INDEX TORVA_VEN.IX_PEDIDO_ROMANEIO_ORDEM ON TORVA_VEN.PEDIDO (SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO);
CREATE INDEX TORVA_VEN.IX_PEDIDO_EMPRESA_ROMANEIO ON TORVA_VEN.PEDIDO (CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, DATA_EMISSAO);
CREATE INDEX TORVA_VEN.IX_PEDIDO_REPRESENTANTE_EMISSAO ON TORVA_VEN.PEDIDO (CODIGO_REPRESENTANTE, CODIGO_EMPRESA, DATA_EMISSAO);
CREATE INDEX TORVA_FIN.IX_REPRESENTANTE_TIPO_COMISSAO ON TORVA_FIN.REPRESENTANTE (ID_TIPO_COMISSAO);
CREATE INDEX TORVA_VEN.IX_ITEM_PEDIDO_LOTE_ITEM ON TORVA_VEN.ITEM_PEDIDO_LOTE (SEQUENCIAL_ITEM_PEDIDO);
-- A user's undispatched load lists; the unsealed load lists of the last days; the load items.
CREATE INDEX TORVA_VEN.IX_ROMANEIO_USUARIO ON TORVA_VEN.ROMANEIO (USUARIO_VISTO, EXPEDIDO);
CREATE INDEX TORVA_VEN.IX_ROMANEIO_LACRE_DATA ON TORVA_VEN.ROMANEIO (NUMERO_LACRE, DATA);
CREATE INDEX TORVA_VEN.IX_ITEM_ROMANEIO_ROMANEIO ON TORVA_VEN.ITEM_ROMANEIO (SEQUENCIAL_ROMANEIO);
