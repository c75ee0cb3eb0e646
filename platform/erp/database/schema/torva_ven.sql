-- Schema TORVA_VEN: sales entities, order categories, per-company sales parameters.
-- Statements end with ';'.

CREATE TABLE TORVA_VEN.ENTIDADE (
  ID_ENTIDADE  NUMBER(10) PRIMARY KEY,
  NOME         VARCHAR2(60),
  ATIVA        NUMBER(1) DEFAULT 1 NOT NULL
);

CREATE TABLE TORVA_VEN.CATEGORIA_PEDIDO (
  SEQUENCIAL_CATEGORIA_PEDIDO     NUMBER(10) PRIMARY KEY,
  DESCRICAO                       VARCHAR2(60),
  ATIVA                           NUMBER(1) DEFAULT 1 NOT NULL,
  NECESSITA_APROVACAO             VARCHAR2(1) DEFAULT 'N',
  UTILIZA_NUMERACAO_NF_RESERVADA  NUMBER(1) DEFAULT 0
);

-- Sales parameters, one row per company. SQ_PEDIDO names the sequence of order ids.
CREATE TABLE TORVA_VEN.PARAMETROS (
  CODIGO_EMPRESA                NUMBER(5) PRIMARY KEY,
  FILTRO_DIGITACAO_PEDIDO       VARCHAR2(1),
  FILTRO_CATEGORIA_PEDIDO       NUMBER(1) DEFAULT 0,
  UTILIZA_ORDEM_CARREGAMENTO    NUMBER(1) DEFAULT 0,
  SQ_PEDIDO                     VARCHAR2(61),
  TABELA_PRECO_DESCENTRALIZADA  NUMBER(1) DEFAULT 0,
  BUSCA_ESPECIE_COBRANCA_VENDA  NUMBER(1) DEFAULT 0,
  IMPRIME_DADOS_CERTIFICADO     NUMBER(1) DEFAULT 0,
  SOMA_FRETE_NOTA               NUMBER(1) DEFAULT 0
);

CREATE SEQUENCE TORVA_VEN.SQ_PEDIDO START WITH 1 INCREMENT BY 1 NOCACHE;

-- The product lines of the sanitary certificates and transit guides, one row per product line
-- of the invoices of an order, with the values the certificate screen's report lists (LINHA
-- orders an order's lines).
CREATE TABLE TORVA_VEN.CERTIFICADO_INSPECAO_ITEM (
  SEQUENCIAL_PEDIDO          NUMBER(10) NOT NULL,
  LINHA                      NUMBER(5) NOT NULL,
  CODIGO_EMPRESA             NUMBER(5),
  SEQUENCIAL_PRODUTO         NUMBER(10),
  DESCRICAO                  VARCHAR2(120),
  NATUREZA_VOLUME            VARCHAR2(30),
  QUANTIDADE                 NUMBER(15,3),
  PESO                       NUMBER(15,3),
  NOTAS                      VARCHAR2(60),
  CONSIGNATARIO              VARCHAR2(120),
  DESTINO                    VARCHAR2(120),
  ENDERECO_DESTINO           VARCHAR2(120),
  REMETENTE                  VARCHAR2(120),
  EMBARCADOR                 VARCHAR2(120),
  PONTO_EMBARQUE             VARCHAR2(80),
  CIDADE                     VARCHAR2(80),
  ENDERECO_ORIGEM            VARCHAR2(120),
  NOME_FANTASIA              VARCHAR2(60),
  SIF                        VARCHAR2(20),
  SIF_EMPRESA                VARCHAR2(20),
  ESTABELECIMENTO_ORIGEM     VARCHAR2(60),
  MARCA                      VARCHAR2(60),
  MEIO_TRANSPORTE            VARCHAR2(120),
  PLACA_VEICULO              VARCHAR2(10),
  PLACAS                     VARCHAR2(60),
  HORA_LACRE                 VARCHAR2(5),
  NUMERO_LACRE               VARCHAR2(60),
  DATA_EMISSAO               DATE,
  NUMERO_VOLUMES             NUMBER(10),
  EMBALAGEM                  VARCHAR2(30),
  OBSERVACAO_CERTIFICADO     VARCHAR2(2000),
  PRODUCAO_VALIDADE_PRODUTO  VARCHAR2(200),
  PRIMARY KEY (SEQUENCIAL_PEDIDO, LINHA)
);

-- The items typed on the manual-entry certificate screen (SEQUENCIA orders them).
CREATE TABLE TORVA_VEN.TEMP_CERTIFICADO_AVULSA (
  SEQUENCIA  NUMBER(5) PRIMARY KEY,
  DESCRICAO  VARCHAR2(120),
  PESO       NUMBER(15,3),
  VOLUME     NUMBER(15,3),
  NATUREZA   VARCHAR2(30)
);
