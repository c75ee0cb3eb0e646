-- Demo data of the order list's actions and dialogs (after demo.sql): the cancellation reasons
-- ("Cancela"), the sales teams of company 1, which distributes its availability by team, and
-- today's availability of those teams ("Estoque" with the search field "Equipe de Venda").
-- Statements end with ';'.

-- Reason 1 is the database's own (automatic cancellations); the dialog offers the others.
INSERT INTO TORVA_VEN.MOTIVO_CANCELAMENTO (SEQUENCIAL_MOTIVO_CANCELAMENTO, DESCRICAO)
  VALUES (1, 'Cancelamento automatico');
INSERT INTO TORVA_VEN.MOTIVO_CANCELAMENTO (SEQUENCIAL_MOTIVO_CANCELAMENTO, DESCRICAO)
  VALUES (2, 'Desistencia do cliente');
INSERT INTO TORVA_VEN.MOTIVO_CANCELAMENTO (SEQUENCIAL_MOTIVO_CANCELAMENTO, DESCRICAO) VALUES (3, 'Falta de produto');
INSERT INTO TORVA_VEN.MOTIVO_CANCELAMENTO (SEQUENCIAL_MOTIVO_CANCELAMENTO, DESCRICAO)
  VALUES (4, 'Preco nao aprovado');

-- Teams 10 and 20 of company 1: VENDAS1 is in both and sees the whole of team 10's orders;
-- the representative of VENDAS1 sells in team 10.
INSERT INTO TORVA_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES (1, 10, 'Equipe Capital');
INSERT INTO TORVA_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES (2, 20, 'Equipe Interior');
INSERT INTO TORVA_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA, USERNAME, VISUALIZA_PEDIDO_EQUIPE) VALUES (1, 'VENDAS1', 1);
INSERT INTO TORVA_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA, USERNAME, VISUALIZA_PEDIDO_EQUIPE) VALUES (2, 'VENDAS1', 0);
INSERT INTO TORVA_VEN.EQUIPE_VENDA_MEMBRO (ID_EQUIPE_VENDA, CODIGO_REPRESENTANTE) VALUES (1, 1);

-- Today's plan of company 1 (estoque.sql) shared by team: team 10 got 50 boxes of picanha,
-- 5 more reallocated, and sold 20; 20 hamburger boxes of which 15 sold. Team 20 sold more
-- picanha than it was given.
INSERT INTO TORVA_VEN.DISPONIBILIDADE_EQUIPE_VENDA (ID_DISPONIBILIDADE_PRODUTO, ID_EQUIPE_VENDA, QUANTIDADE_INICIAL,
                                                   QUANTIDADE_REALOCADA, VENDIDO)
  VALUES (1011, 1, 50, 5, 20);
INSERT INTO TORVA_VEN.DISPONIBILIDADE_EQUIPE_VENDA (ID_DISPONIBILIDADE_PRODUTO, ID_EQUIPE_VENDA, QUANTIDADE_INICIAL,
                                                   QUANTIDADE_REALOCADA, VENDIDO)
  VALUES (1012, 1, 20, NULL, 15);
INSERT INTO TORVA_VEN.DISPONIBILIDADE_EQUIPE_VENDA (ID_DISPONIBILIDADE_PRODUTO, ID_EQUIPE_VENDA, QUANTIDADE_INICIAL,
                                                   QUANTIDADE_REALOCADA, VENDIDO)
  VALUES (1011, 2, 10, 0, 12);
