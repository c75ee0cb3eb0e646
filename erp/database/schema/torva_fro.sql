-- Schema TORVA_FRO: the fleet.
-- Statements end with ';'.

-- Vehicles and other equipment (TORVA_FRO.DESCRICAO_EQUIPAMENTO gives DESCRICAO).
CREATE TABLE TORVA_FRO.EQUIPAMENTO (
  CODIGO_EQUIPAMENTO  NUMBER(10) PRIMARY KEY,
  DESCRICAO           VARCHAR2(200)
);
