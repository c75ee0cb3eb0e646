-- The sequences start past every number the demo rows hold (after every other demo file): the
-- demo numbers its orders by hand (1001 to 1012 in company 1, 2001 and 2002 in company 2)
-- while their keys came from TORVA_VEN.SQ_PEDIDO, which also numbers the orders a user enters.
-- The database's build checks every sequence against its columns (erp/database/sequences.cpp).
-- Statements end with ';'.
DROP SEQUENCE TORVA_VEN.SQ_PEDIDO;
CREATE SEQUENCE TORVA_VEN.SQ_PEDIDO START WITH 3001 INCREMENT BY 1 NOCACHE;
