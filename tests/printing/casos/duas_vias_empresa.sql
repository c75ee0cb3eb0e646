# The company of the two-layout and lot-marking prints (SIF 1234), its sales parameters and
# the configuration (not METODO_C).
default empresa=1
default imprime_dados=0
INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF, SIF) VALUES ({empresa}, 'FRIGORIFICO CALVEX', 'CAMPO VERDE', 'MT', 1234)
INSERT INTO TORVA_VEN.PARAMETROS (CODIGO_EMPRESA, IMPRIME_DADOS_CERTIFICADO) VALUES ({empresa}, {imprime_dados})
INSERT INTO TORVA.CONFIG_TORVA (CALCULO_FATURAMENTO) VALUES ('METODO_A')
