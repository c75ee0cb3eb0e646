-- Demo data of the order list's actions and dialogs (after demo.sql, pedido_detalhe.sql and
-- servicos.sql): the cancellation reasons ("Cancela") besides servicos.sql's, a second sales
-- team of company 1, which distributes its availability by team, and today's availability of
-- the teams ("Estoque" with the search field "Equipe de Venda"). Statements end with ';'.

-- Reason 1 is the database's own (automatic cancellations); the dialog offers the others.
INSERT INTO TORVA_VEN.MOTIVO_CANCELAMENTO (SEQUENCIAL_MOTIVO_CANCELAMENTO, DESCRICAO)
  VALUES (1, 'Cancelamento automatico');
INSERT INTO TORVA_VEN.MOTIVO_CANCELAMENTO (SEQUENCIAL_MOTIVO_CANCELAMENTO, DESCRICAO) VALUES (3, 'Falta de produto');
INSERT INTO TORVA_VEN.MOTIVO_CANCELAMENTO (SEQUENCIAL_MOTIVO_CANCELAMENTO, DESCRICAO)
  VALUES (4, 'Preco nao aprovado');

-- Team 20 of company 1 besides team 10 (pedido_detalhe.sql): VENDAS1 is in it too, seeing
-- only the orders entered by itself.
INSERT INTO TORVA_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES (2, 20, 'Equipe Interior');
INSERT INTO TORVA_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA, USERNAME, VISUALIZA_PEDIDO_EQUIPE) VALUES (2, 'VENDAS1', 0);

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
