-- Schema TORVA_PCP: production.
-- Statements end with ';'.

-- Production lots. CODIGO_SIF is the plant's SIF number as text. TIPO_DOCUMENTO ('G' guide,
-- 'C' certificate) and NUMERO_DOCUMENTO record the official document the lot left with.
CREATE TABLE TORVA_PCP.LOTE_ENTRADA (
  ID_LOTE_ENTRADA      NUMBER(10) PRIMARY KEY,
  ID_ITEM_PEDIDO_LOTE  NUMBER(10),
  CODIGO_SIF           VARCHAR2(20),
  TIPO_DOCUMENTO       VARCHAR2(1),
  NUMERO_DOCUMENTO     NUMBER(10)
);

CREATE INDEX TORVA_PCP.IX_LOTE_ENTRADA_ITEM ON TORVA_PCP.LOTE_ENTRADA (ID_ITEM_PEDIDO_LOTE);
