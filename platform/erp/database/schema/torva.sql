-- Schema TORVA: session hand-over, key lists, user preferences, configuration, rights.
-- Statements end with ';' (as in SQL*Plus scripts); comments are "--" or "/* */".

-- Rows the host writes for the library before binding it ("*BDE*" + parameter name); each
-- session sees only its own.
CREATE GLOBAL TEMPORARY TABLE TORVA.TORVA_SESSION (
  NAME     VARCHAR2(100) NOT NULL,
  C_VALUE  VARCHAR2(4000),
  N_VALUE  NUMBER
) ON COMMIT PRESERVE ROWS;

-- Lists of ids that screens hand to SQL, one list per key, private to the session.
CREATE GLOBAL TEMPORARY TABLE TORVA.CLAUSULA_IN (
  CHAVE     NUMBER(10) NOT NULL,
  NUMERO    NUMBER,
  DATA      DATE,
  CARACTER  VARCHAR2(4000)
) ON COMMIT PRESERVE ROWS;

-- Check-box preferences per user and form (an INI text in the BLOB).
CREATE TABLE TORVA.PREFERENCIA_USUARIO (
  ID_PREFERENCIA_USUARIO  NUMBER(10) PRIMARY KEY,
  USERNAME                VARCHAR2(30) NOT NULL,
  FORM                    VARCHAR2(100) NOT NULL,
  PREFERENCIA             BLOB
);

CREATE UNIQUE INDEX TORVA.UK_PREFERENCIA_USUARIO ON TORVA.PREFERENCIA_USUARIO (USERNAME, FORM);

CREATE SEQUENCE TORVA.SQ_PREFERENCIA_USUARIO START WITH 1 INCREMENT BY 1 NOCACHE;

-- System configuration: one row, one column per setting.
CREATE TABLE TORVA.CONFIG_TORVA (
  CODIGO_PAIS_EMPRESA        NUMBER(5) DEFAULT 1058,
  CALCULO_FATURAMENTO        VARCHAR2(10) DEFAULT 'METODO_C',
  CONTROLA_NUMERACAO_PEDIDO  NUMBER(1) DEFAULT 0,
  TOTAL_ITENS_NOTA           NUMBER(5) DEFAULT 0,
  RECUPERA_IPI               NUMBER(1) DEFAULT 0,
  UTILIZA_TABELA_PRECO       NUMBER(1) DEFAULT 1
);

-- What a user may not do on the record screens (TORVA.PKG_TORVA.GET_NO_INSERT and the
-- others): 1 forbids; no row, Null or 0 allow.
CREATE TABLE TORVA.PERMISSAO_USUARIO (
  USERNAME   VARCHAR2(30) PRIMARY KEY,
  NO_INSERT  NUMBER(1),
  NO_UPDATE  NUMBER(1),
  NO_DELETE  NUMBER(1)
);

-- The companies each user may work for.
CREATE TABLE TORVA.USUARIO_EMPRESA (
  USERNAME        VARCHAR2(30) NOT NULL,
  CODIGO_EMPRESA  NUMBER(5) NOT NULL,
  PRIMARY KEY (USERNAME, CODIGO_EMPRESA)
);
