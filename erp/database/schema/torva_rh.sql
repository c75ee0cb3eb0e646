-- Schema TORVA_RH: employees, by database user name, with their rights in sales.
-- Statements end with ';'.

-- A right is granted when its column is 1. VISUALIZAR_PEDIDOS: 1 all regions' orders, 0 only
-- those of the user's regions (TORVA_FIN.REGIAO_USUARIO); VISUALIZA_PEDIDOS_USUARIO 1: only
-- the orders the user entered or that belong to the user's own representative, the one whose
-- TORVA_FIN.REPRESENTANTE.ID_ENTIDADE is ID_ENTIDADE.
CREATE TABLE TORVA_RH.FUNCIONARIO (
  USERNAME                       VARCHAR2(30) PRIMARY KEY,
  NOME                           VARCHAR2(60),
  ID_ENTIDADE                    NUMBER(10),
  PERMITE_CLIENTE_DEV_ROMANEIO   NUMBER(1) DEFAULT 0,
  ALTERAR_PEDIDOS                NUMBER(1) DEFAULT 0,
  PERMITE_VISUALIZAR_COMISSAO    NUMBER(1) DEFAULT 0,
  VISUALIZAR_PEDIDOS             NUMBER(1) DEFAULT 0,
  VISUALIZA_PEDIDOS_USUARIO      NUMBER(1) DEFAULT 0,
  ALTERA_PEDIDO_APROVADO         NUMBER(1) DEFAULT 0,
  CANCELAR_PEDIDO                NUMBER(1) DEFAULT 0,
  VISUALIZAR_REGIOES             NUMBER(1) DEFAULT 0,
  PERMITE_LIBERAR_PRECO_VENDA    NUMBER(1) DEFAULT 0,
  PERMITE_GERAR_ROM_TELA_PEDIDO  NUMBER(1) DEFAULT 0,
  PERMITE_REABRIR_PEDIDO         NUMBER(1) DEFAULT 0,
  VISUALIZA_FRETE_PEDIDO         NUMBER(1) DEFAULT 0
);
