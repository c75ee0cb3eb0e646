/*
 * Builds five global lists that describe how payment-slip data becomes JSON, from constant tables
 * in this unit. Two kinds of table feed them: Entrada rows pair a dataset column with a JSON key,
 * and Chave rows hold a key alone. Each row becomes a TDeDadosParaJSON object stored in its list
 * under a name. CarregaMapas must run before the lists are used, and after LiberaMapas neither
 * they nor their entries may be touched.
 */
#include "services/UDeDadosParaJSON.h"

namespace orv::services {

// Null until CarregaMapas and again after LiberaMapas. These pointers own their lists, so other
// code must not delete them.
TListaMapa* MapaTitulo = nullptr;
TListaMapa* MapaImpressao = nullptr;
TListaMapa* MapaCedente = nullptr;
TListaMapa* MapaConta = nullptr;
TListaMapa* MapaConvenio = nullptr;

namespace {

struct Entrada {
  const char* coluna;  // dataset column, also the entry's name
  const char* chave;   // JSON key of the interface
  // Passed on to TDeDadosParaJSON. In kTitulo only VALOR is tpMoney; all other entries, dates and
  // rates such as MULTA included, are tpString.
  TJSONTipoCampo tipo;
};

// The title (slip) and payer fields, and the beneficiary's account fields taken from the
// title's data; "" where no column supplies the key.
constexpr Entrada kTitulo[] = {
    {"LOCAL_PAGAMENTO", "TituloLocalPagamento", tpString},
    {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero", tpString},
    {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV", tpString},
    {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero", tpString},
    {"CODIGO_BANCO", "CedenteContaCodigoBanco", tpString},
    {"CNPJ_CLIENTE", "SacadoCPFCNPJ", tpString},
    {"EMAIL_FINANCEIRO", "SacadoEmail", tpString},
    {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero", tpString},
    {"BAIRRO", "SacadoEnderecoBairro", tpString},
    {"CEP", "SacadoEnderecoCep", tpString},
    {"CIDADE", "SacadoEnderecoCidade", tpString},
    {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento", tpString},
    {"ENDERECO", "SacadoEnderecoLogradouro", tpString},
    {"SacadoEnderecoPais", "SacadoEnderecoPais", tpString},
    {"UF", "SacadoEnderecoUf", tpString},
    {"NOME_CLIENTE", "SacadoNome", tpString},
    {"SacadoTelefone", "SacadoTelefone", tpString},
    {"SacadoCelular", "SacadoCelular", tpString},
    {"DATA_EMISSAO", "TituloDataEmissao", tpString},
    {"DATA_VENCIMENTO", "TituloDataVencimento", tpString},
    {"NUMERO_TITULO_BANCO", "TituloNossoNumero", tpString},
    {"NUMERO_TITULO", "TituloNumeroDocumento", tpString},
    {"VALOR", "TituloValor", tpMoney},
    {"ACEITE_COBRANCA", "TituloAceite", tpString},
    {"TituloDocEspecie", "TituloDocEspecie", tpString},
    {"", "TituloCodDesconto", tpString},
    {"DATA_DESCONTO", "TituloDataDesconto", tpString},
    {"DESCONTO", "TituloValorDescontoTaxa", tpString},
    {"", "TituloCodDesconto2", tpString},
    {"", "TituloDataDesconto2", tpString},
    {"", "TituloValorDescontoTaxa2", tpString},
    {"", "TituloCodigoJuros", tpString},
    {"", "TituloDataJuros", tpString},
    {"", "TituloValorJuros", tpString},
    {"TituloCodigoMulta", "TituloCodigoMulta", tpString},
    {"TituloDataMulta", "TituloDataMulta", tpString},
    {"MULTA", "TituloValorMultaTaxa", tpString},
    {"TituloCodProtesto", "TituloCodProtesto", tpString},
    {"DIAS_PROTESTO", "TituloPrazoProtesto", tpString},
    {"", "TituloCodBaixaDevolucao", tpString},
    {"", "TituloPrazoBaixa", tpString},
    {"", "TituloSacadorAvalista", tpString},
    {"", "TituloSacadorAvalistaEndereco", tpString},
    {"", "TituloSacadorAvalistaCidade", tpString},
    {"", "TituloSacadorAvalistaCEP", tpString},
    {"", "TituloSacadorAvalistaUF", tpString},
    {"", "TituloInscricaoSacadorAvalista", tpString},
    {"", "TituloEmissaoBoleto", tpString},
    {"", "TituloCategoria", tpString},
    {"", "TituloPostagemBoleto", tpString},
    {"", "TituloCodEmissaoBloqueto", tpString},
    {"", "TituloOutrosAcrescimos", tpString},
    {"", "TituloInformacoesAdicionais", tpString},
    {"", "TituloInstrucoes", tpString},
    {"", "TituloParcela", tpString},
    {"", "TituloVariacaoCarteira", tpString},
    {"", "TituloCodigoReferencia", tpString},
    {"", "TituloTipoCobranca", tpString},
};

// A table of one row, kept as an array so that the same Lista template can build it.
constexpr Entrada kImpressao[] = {{"TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger}};

// Keys without a column: the key is the entry's name only.
struct Chave {
  // Becomes the entry's name in the list; the object stored there gets neither column nor key.
  const char* nome;
  TJSONTipoCampo tipo;
};

constexpr Chave kCedente[] = {
    {"CedenteRazaoSocial", tpString},        {"CedenteNomeFantasia", tpString},     {"CedenteCPFCNPJ", tpString},
    {"CedenteEnderecoLogradouro", tpString}, {"CedenteEnderecoNumero", tpString},   {"CedenteEnderecoComplemento", tpString},
    {"CedenteEnderecoBairro", tpString},     {"CedenteEnderecoCEP", tpString},      {"CedenteEnderecoCidadeIBGE", tpString},
    {"CedenteTelefone", tpString},           {"CedenteEmail", tpString},
};

// Codes and numbers such as ContaAgencia are tpString; only the two flags at the end are
// tpBoolean.
constexpr Chave kConta[] = {
    {"ContaCodigoBanco", tpString},       {"ContaAgencia", tpString},          {"ContaAgenciaDV", tpString},
    {"ContaNumero", tpString},            {"ContaNumeroDV", tpString},         {"ContaTipo", tpString},
    {"ContaCodigoBeneficiario", tpString}, {"ContaCodigoEmpresa", tpString},   {"ContaValidacaoAtiva", tpBoolean},
    {"ContaImpressaoAtualizada", tpBoolean},
};

// Mixes three types, so check the type when adding a key: Conta, for instance, is tpInteger,
// whereas ConvenioNumero is tpString.
constexpr Chave kConvenio[] = {
    {"ConvenioNumero", tpString},         {"ConvenioDescricao", tpString},   {"ConvenioCarteira", tpString},
    {"ConvenioEspecie", tpString},        {"ConvenioPadraoCNAB", tpString},  {"ConvenioReiniciarDiariamente", tpBoolean},
    {"ConvenioNumeroRemessa", tpString},  {"ConvenioUtilizaVan", tpBoolean}, {"Conta", tpInteger},
    {"ConvenioDensidaDeRemessa", tpInteger}, {"ConvenioApiId", tpString},    {"ConvenioApiKey", tpString},
    {"ConvenioApiSecret", tpString},      {"ConvenioEstacao", tpString},     {"ConvenioNossoNumeroBanco", tpBoolean},
};

// N is deduced from the array, so a row added to a table is picked up without a count to maintain.
// The caller owns the returned list.
template <std::size_t N>
TListaMapa* Lista(const Entrada (&entradas)[N]) {
  auto* l = new TListaMapa;
  // Each object is handed over to the list through its unique_ptr. Rows without a column are all
  // added under an empty name, so only the key tells them apart, as with TituloCodDesconto and
  // TituloCodDesconto2.
  for (const Entrada& e : entradas) l->AddObject(e.coluna, std::make_unique<TDeDadosParaJSON>(e.coluna, e.chave, e.tipo));
  return l;
}

// The counterpart for Chave tables: "CedenteEmail" becomes the name of an entry whose object holds
// only the type tpString.
template <std::size_t N>
TListaMapa* Lista(const Chave (&chaves)[N]) {
  auto* l = new TListaMapa;
  for (const Chave& c : chaves) l->AddObject(c.nome, std::make_unique<TDeDadosParaJSON>("", "", c.tipo));
  return l;
}

// Sets the global to null before deleting the list. A second call then deletes a null pointer,
// which does nothing, and CarregaMapas can build the lists again.
void Libera(TListaMapa*& lista) { delete std::exchange(lista, nullptr); }

}  // namespace

// MapaTitulo stands for all five lists, which are built and freed together, so a repeated call
// keeps the existing ones. There is no lock here or in LiberaMapas, so neither may run while
// another thread uses the lists.
void CarregaMapas() {
  if (MapaTitulo != nullptr) return;
  MapaTitulo = Lista(kTitulo);
  MapaImpressao = Lista(kImpressao);
  MapaCedente = Lista(kCedente);
  MapaConta = Lista(kConta);
  MapaConvenio = Lista(kConvenio);
}

// Can be called without a previous CarregaMapas, since Libera accepts null pointers. A new list
// must be added here as well as in CarregaMapas, or it would outlive the others.
void LiberaMapas() {
  Libera(MapaTitulo);
  Libera(MapaImpressao);
  Libera(MapaCedente);
  Libera(MapaConta);
  Libera(MapaConvenio);
}

}  // namespace orv::services
