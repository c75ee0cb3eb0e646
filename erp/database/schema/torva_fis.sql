-- Schema TORVA_FIS: companies and accounting inconsistencies.
-- Statements end with ';'.

-- ESTABELECIMENTO_ORIGEM is the establishment of origin that certificates print, SIF the
-- plant's registration number at the federal inspection service.
CREATE TABLE TORVA_FIS.EMPRESA (
  CODIGO_EMPRESA  NUMBER(5) PRIMARY KEY,
  RAZAO_SOCIAL    VARCHAR2(60) NOT NULL,
  NOME_FANTASIA   VARCHAR2(60),
  CNPJ            VARCHAR2(18),
  INCIDE_IPI      NUMBER(1) DEFAULT 0,
  LOGOTIPO        BLOB,
  CIDADE          VARCHAR2(60),
  UF              VARCHAR2(2),
  SIF             NUMBER(10),
  ENDERECO                VARCHAR2(100),
  NUMERO                  VARCHAR2(10),
  ESTABELECIMENTO_ORIGEM  VARCHAR2(60)
);

-- Inconsistencies found while posting to accounting, recorded for the user to review.
CREATE TABLE TORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (
  CODIGO_EMPRESA  NUMBER(5),
  DATA            DATE,
  CHAVE           VARCHAR2(100),
  ESPECIE         VARCHAR2(30),
  DOCUMENTO       VARCHAR2(60),
  DESCRICAO_ERRO  CLOB,
  USUARIO         VARCHAR2(30)
);

-- The inconsistencies the session's postings found and not yet recorded
-- (PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA records them, ZERA_INCONSISTENCIA clears them).
CREATE GLOBAL TEMPORARY TABLE TORVA_FIS.INCONSISTENCIA_SESSAO (
  CODIGO_EMPRESA  NUMBER(5),
  DATA            DATE,
  CHAVE           VARCHAR2(100),
  ESPECIE         VARCHAR2(30),
  DOCUMENTO       VARCHAR2(60),
  DESCRICAO_ERRO  CLOB
) ON COMMIT PRESERVE ROWS;

-- The companies the current user may work for.
CREATE VIEW TORVA_FIS.V_EMPRESA_USUARIO AS
  SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, E.NOME_FANTASIA
    FROM TORVA_FIS.EMPRESA E, TORVA.USUARIO_EMPRESA U
   WHERE U.CODIGO_EMPRESA = E.CODIGO_EMPRESA
     AND U.USERNAME = USER;

-- Tax regions the states belong to (TORVA_MAT.ESTADO.CODIGO_REGIAO).
CREATE TABLE TORVA_FIS.REGIAO_UF (
  CODIGO_REGIAO  VARCHAR2(2) PRIMARY KEY,
  DESCRICAO      VARCHAR2(60)
);

-- Fiscal classifications of the products, with their IPI rate.
CREATE TABLE TORVA_FIS.CLASSIFICACAO_FISCAL (
  SEQUENCIAL_CLASSIFICACAO_FISCAL  NUMBER(10) PRIMARY KEY,
  CODIGO                           VARCHAR2(10),
  ALIQUOTA_IPI                     NUMBER(7,2)
);
