-- The objects the order items of the order-detail form read and write beyond the header's:
-- the item row's remaining columns (billing criterion, minimum prices, cuts), the price
-- list's inputs, the agents' product lines and commission kinds, units and their conversions,
-- sales orders, slaughter destinations and the items' export rows. Statements end with ';'.

-- The item row. Cuts: QUANTIDADE_CORTE is everything cut so far and QUANTIDADE_RESGATADA what
-- of it was brought back, both in the item's unit (units or kilograms); DATA_DESCARTE and
-- USUARIO_DESCARTE mark a cut given up. VALOR_UNITARIO_MINIMO and PESO_MINIMO_NEGOCIADO are
-- what the price list gave when the item was priced.
ALTER TABLE TORVA_VEN.ITEM_PEDIDO ADD (
  ACRESCIMO_FINANCEIRO            NUMBER(15,6),
  DESCONTO                        NUMBER(9,4),
  DATA_VALIDADE                   DATE,
  PRECO_CUSTO                     NUMBER(15,6),
  PESO_MINIMO_EXPEDICAO           NUMBER(15,3),
  ID_CONTRATO                     NUMBER(10),
  ID_TABELA_PCP                   NUMBER(10),
  SEQUENCIAL_PRODUTO_FATURAMENTO  NUMBER(10),
  UNIDADE_MEDIDA_FATURAMENTO      VARCHAR2(3),
  PERMITE_CARREGAR_PRODUCAO_DIA   NUMBER(1),
  DESATIVAR_CONTRATO              NUMBER(1),
  QUANTIDADE_FATURAMENTO          NUMBER(15,3),
  VALOR_UNITARIO_FATURAMENTO      NUMBER(15,6),
  ID_ORDEM_VENDA                  NUMBER(10),
  ID_DESTINO_ABATE                NUMBER(10),
  PESO_BRUTO                      NUMBER(15,6),
  PESO_MINIMO_NEGOCIADO           NUMBER(15,3),
  VALOR_UNITARIO_MINIMO           NUMBER(15,6),
  VALOR_UNITARIO_US               NUMBER(15,6),
  TRAVA_QTDE_ITEM_REFATURADO      NUMBER(1),
  QUANTIDADE_RESGATADA            NUMBER(15,3),
  DATA_CORTE                      DATE,
  USUARIO_CORTE                   VARCHAR2(30),
  JUSTIFICATIVA_CORTE             VARCHAR2(100),
  DATA_DESCARTE                   DATE,
  USUARIO_DESCARTE                VARCHAR2(30)
);

-- VALOR_UNITARIO_TABELA_PRECO 'T': an item whose commission is composed on the table price
-- records the table's own price (TORVA_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA).
ALTER TABLE TORVA.CONFIG_TORVA ADD (VALOR_UNITARIO_TABELA_PRECO VARCHAR2(1));

CREATE INDEX TORVA_VEN.IX_ITEM_PEDIDO_LOTE_ITEM ON TORVA_VEN.ITEM_PEDIDO_LOTE (SEQUENCIAL_ITEM_PEDIDO);
CREATE INDEX TORVA_VEN.IX_ITEM_PEDIDO_PRODUTO ON TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_PRODUTO);
CREATE INDEX TORVA_VEN.IX_LIBERACAO_PRECO_PRODUTO ON TORVA_VEN.LIBERACAO_PRECO (SEQUENCIAL_PRODUTO, CODIGO_CLIENTE);

-- The price list (TORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO) reads the product's price of the
-- table and, beside it: the lowest price it may be sold for (PRECO_MINIMO, the price itself when
-- Null), the highest (PRECO_MAXIMO, no ceiling when Null), a promotional and an agreed price
-- (0 or Null: none) and the weight negotiated with the price.
ALTER TABLE TORVA_VEN.ITEM_PRECO ADD (
  PRECO_MINIMO           NUMBER(15,6),
  PRECO_MAXIMO           NUMBER(15,6),
  PRECO_PROMOCAO         NUMBER(15,6),
  PRECO_ACORDO           NUMBER(15,6),
  PESO_MINIMO_NEGOCIADO  NUMBER(15,3)
);

-- A table priced on another (its base table): the item's price must not fall below the base's.
ALTER TABLE TORVA_VEN.TABELA_PRECO ADD (SEQUENCIAL_TABELA_PRECO_BASE NUMBER(10));

-- The price of a product in a FIFO campaign: the floor of the items sold in it.
ALTER TABLE TORVA_VEN.CAMPANHA_FIFO_ITEM ADD (PRECO NUMBER(15,6));

-- The product lines an agent may sell, with the discount it may give and its commission
-- percentage on the line.
CREATE TABLE TORVA_VEN.LINHA_REPRESENTANTE (
  CODIGO_REPRESENTANTE  NUMBER(10) NOT NULL,
  SEQUENCIAL_LINHA      NUMBER(10) NOT NULL,
  DESCONTO              NUMBER(9,4) DEFAULT 0,
  COMISSAO              NUMBER(9,4),
  PRIMARY KEY (CODIGO_REPRESENTANTE, SEQUENCIAL_LINHA)
);

-- Commission kinds (TORVA_FIN.TIPO_COMISSAO) come with the load lists' schema.

-- Units of measure, and the units a material may be invoiced in.
CREATE TABLE TORVA_MAT.UNIDADE_MEDIDA (
  CODIGO_UNIDADE_MEDIDA  VARCHAR2(3) PRIMARY KEY,
  DESCRICAO              VARCHAR2(60)
);

CREATE TABLE TORVA_MAT.CONVERSAO_UNIDADE (
  CODIGO_MATERIAL           NUMBER(10) NOT NULL,
  UNIDADE_MEDIDA_CONVERSAO  VARCHAR2(3) NOT NULL,
  FATOR_CONVERSAO           NUMBER(15,6),
  PRIMARY KEY (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO)
);

-- Sales orders an item may be tied to, and slaughter destinations.
CREATE TABLE TORVA_VEN.ORDEM_VENDA (
  ID_ORDEM_VENDA  NUMBER(10) PRIMARY KEY,
  DESCRICAO       VARCHAR2(60)
);

-- ATIVO 0 for a destination no longer in use (Null: in use).
CREATE TABLE TORVA_PEC.DESTINO_ABATE (
  ID_DESTINO_ABATE  NUMBER(10) PRIMARY KEY,
  DESCRICAO         VARCHAR2(60),
  SIGLA             VARCHAR2(10),
  ATIVO             NUMBER(1)
);

-- An item's indirect-export rows (the purchase invoices it is exported against).
CREATE TABLE TORVA_VEN.ITEM_PEDIDO_EXPORTACAO (
  ID_ITEM_PEDIDO_EXPORTACAO  NUMBER(10) PRIMARY KEY,
  SEQUENCIAL_ITEM_PEDIDO     NUMBER(10) NOT NULL,
  SEQUENCIAL_NOTA_ENTRADA    NUMBER(10),
  CODIGO_MATERIAL            NUMBER(10),
  QUANTIDADE_EXPORTADA       NUMBER(15,3),
  NUMERO_RE                  VARCHAR2(30)
);

CREATE INDEX TORVA_VEN.IX_ITEM_PEDIDO_EXPORTACAO_ITEM ON TORVA_VEN.ITEM_PEDIDO_EXPORTACAO (SEQUENCIAL_ITEM_PEDIDO);
