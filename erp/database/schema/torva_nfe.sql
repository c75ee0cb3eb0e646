-- Schema TORVA_NFE: electronic invoices.
-- Statements end with ';'.

-- One electronic document per outgoing invoice (SEQUENCIAL_NOTA is its
-- TORVA_MAT.NOTA_SAIDA id). SITUACAO: 'G' generated, 'I' authorised, 'C' cancelled,
-- 'R' denied.
CREATE TABLE TORVA_NFE.NOTA_FISCAL (
  ID_NOTA_FISCAL   NUMBER(10) PRIMARY KEY,
  SEQUENCIAL_NOTA  NUMBER(10),
  TIPO_DOCUMENTO   NUMBER(1),
  SITUACAO         VARCHAR2(1)
);
