-- Schema TORVA_RH: employees, by database user name, with their rights in sales.
-- Statements end with ';'.

CREATE TABLE TORVA_RH.FUNCIONARIO (
  USERNAME                      VARCHAR2(30) PRIMARY KEY,
  NOME                          VARCHAR2(60),
  PERMITE_CLIENTE_DEV_ROMANEIO  NUMBER(1) DEFAULT 0,
  ALTERAR_PEDIDOS               NUMBER(1) DEFAULT 0,
  PERMITE_VISUALIZAR_COMISSAO   NUMBER(1) DEFAULT 0
);
