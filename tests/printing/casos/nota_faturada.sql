# An invoice of company 1 issued at {emissao} ("YYYY-MM-DD HH24:MI"): the company's billing date.
INSERT INTO TORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SITUACAO, CODIGO_EMPRESA, DATA_EMISSAO) VALUES (900, 900, 'I', 1, TO_DATE('{emissao}', 'YYYY-MM-DD HH24:MI'))
