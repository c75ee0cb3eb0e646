# The report columns the lot-marking layouts read and the two-layout rows leave empty.
UPDATE TORVA_VEN.CERTIFICADO_INSPECAO_ITEM SET CIDADE = 'CAMPO VERDE - MT', MEIO_TRANSPORTE = 'CAMINHAO BAU', HORA_LACRE = '10:15'
