-- Schema TORVA_MAT: outgoing and incoming invoices, states of the federation.
-- Statements end with ';'.

-- Outgoing invoices; NOTA_SAIDA is the invoice number. An order may have several.
CREATE TABLE TORVA_MAT.NOTA_SAIDA (
  SEQUENCIAL_NOTA_SAIDA    NUMBER(10) PRIMARY KEY,
  NOTA_SAIDA               NUMBER(10),
  ESPECIE                  VARCHAR2(5),
  SERIE                    VARCHAR2(3),
  SITUACAO                 VARCHAR2(1),
  CODIGO_MODELO_DOCUMENTO  VARCHAR2(2),
  SEQUENCIAL_PEDIDO        NUMBER(10),
  CODIGO_CLIENTE           NUMBER(10),
  CODIGO_EMPRESA           NUMBER(5),
  SEQUENCIAL_ROMANEIO      NUMBER(10),
  MARCA                    VARCHAR2(60),
  DATA_EMISSAO             DATE
);

CREATE INDEX TORVA_MAT.IX_NOTA_SAIDA_PEDIDO ON TORVA_MAT.NOTA_SAIDA (SEQUENCIAL_PEDIDO);

-- Incoming invoices (returns among them); NOTA_ENTRADA is the invoice number.
CREATE TABLE TORVA_MAT.NOTA_ENTRADA (
  SEQUENCIAL_NOTA_ENTRADA       NUMBER(10) PRIMARY KEY,
  NOTA_ENTRADA                  NUMBER(10),
  SERIE                         VARCHAR2(3),
  ESPECIE                       VARCHAR2(5),
  DATA_EMISSAO                  DATE,
  DATA_ENTRADA                  DATE,
  CODIGO_CLIENTE                NUMBER(10),
  SITUACAO                      VARCHAR2(1),
  SEQUENCIAL_CATEGORIA_ENTRADA  NUMBER(10)
);

-- CODIGO_REGIAO is the state's region of the country.
CREATE TABLE TORVA_MAT.ESTADO (
  UF             VARCHAR2(2) PRIMARY KEY,
  NOME           VARCHAR2(60),
  CODIGO_REGIAO  VARCHAR2(2)
);

-- Invoice numbers taken out of use, among them the numbers reserved for an order
-- (SEQUENCIAL_PEDIDO set).
CREATE TABLE TORVA_MAT.INUTILIZACAO_NFE (
  ID_INUTILIZACAO_NFE  NUMBER(10) PRIMARY KEY,
  SERIE                VARCHAR2(3),
  NUMERO_INICIAL       NUMBER(10),
  NUMERO_FINAL         NUMBER(10),
  MOTIVO               VARCHAR2(200),
  USUARIO_CRIACAO      VARCHAR2(30),
  DATA_CRIACAO         DATE,
  CODIGO_EMPRESA       NUMBER(5),
  SEQUENCIAL_PEDIDO    NUMBER(10)
);

CREATE SEQUENCE TORVA_MAT.SQ_INUTILIZACAO_NFE START WITH 1 INCREMENT BY 1 NOCACHE;
