#include "services/U_SEFAZ.h"

#include "framework/U_DataModule_Library.h"
#include "framework/U_RotinasTexto.h"
#include "platform/net/curl_transport.h"
#include "platform/net/secrets.h"
#include "platform/net/url.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/utf8.h"
#include "services/U_CEP.h"

namespace orv::services {

using namespace orv::ui;

namespace {

// The Latin-1 names of HTML, code points 160 to 255 in order.
const char* const kLatin1[] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

void PoeUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The code point a reference's name stands for, or 0.
unsigned Entidade(const std::string& nome) {
  if (nome.size() > 1 && nome[0] == '#') {
    const bool hex = nome[1] == 'x' || nome[1] == 'X';
    const std::string digitos = nome.substr(hex ? 2 : 1);
    if (digitos.empty() || digitos.size() > 6) return 0;
    unsigned v = 0;
    for (char c : digitos) {
      int d = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                                             : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                           : -1;
      if (d < 0) return 0;
      v = v * (hex ? 16 : 10) + static_cast<unsigned>(d);
    }
    return v > 0 && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF) ? v : 0;
  }
  if (nome == "amp") return '&';
  if (nome == "lt") return '<';
  if (nome == "gt") return '>';
  if (nome == "quot") return '"';
  if (nome == "apos") return '\'';
  for (unsigned i = 0; i < 96; ++i)
    if (nome == kLatin1[i]) return 160 + i;
  return 0;
}

// Removes every occurrence of what, compared without regard to ASCII case.
std::string RemoveSemCaixa(std::string texto, const std::string& what) {
  const std::string alvo = rtl::UpperCase(what);
  for (std::size_t p = 0; (p = rtl::UpperCase(texto).find(alvo, p)) != std::string::npos;) texto.erase(p, what.size());
  return texto;
}

std::size_t Caracteres(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

const char* const kUFs[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                            "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

}  // namespace

std::string DecodificaEntidades(const std::string& texto) {
  std::string out;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    if (texto[i] == '&') {
      const std::size_t fim = texto.find(';', i + 1);
      if (fim != std::string::npos && fim - i <= 10) {
        const unsigned cp = Entidade(texto.substr(i + 1, fim - i - 1));
        if (cp != 0) {
          PoeUtf8(out, cp);
          i = fim;
          continue;
        }
      }
    }
    out += texto[i];
  }
  return out;
}

std::string BaseManagerEDoc(const std::string& host, const std::string& porta) {
  const std::string h = rtl::Trim(host);
  if (h.substr(0, 4) == "http") return h + ":" + porta;
  // A bare host: the password goes with the first request, so never over plain HTTP off
  // this machine.
  return (net::IsLoopbackHost(h) ? "http://" : "https://") + h + ":" + porta;
}

TF_SEFAZ::TF_SEFAZ(TComponent* owner) : TForm(owner) {
  SetName("F_SEFAZ");
  Caption = "Consulta Cadastro";
  Label1 = Create<TLabel>(this, "Label1", this);
  Label1->Caption = "UF";
  cmbUF = Create<TComboBox>(this, "cmbUF", this);
  cmbUF->Style = csDropDownList;
  for (const char* uf : kUFs) cmbUF->Items.Add(uf);
  LTipoDocumento = Create<TLabel>(this, "LTipoDocumento", this);
  edDocumento = Create<TEdit>(this, "edDocumento", this);
  edDocumento->ReadOnly = true;
  LProgresso = Create<TLabel>(this, "LProgresso", this);
  LProgresso->Caption = "Selecione a UF do cadastro que deseja consultar e clique em \"Prosseguir\".";
  cxButton1 = Create<TButton>(this, "cxButton1", this);
  cxButton1->Caption = "&Prosseguir";
  Panel1 = Create<TPanel>(this, "Panel1", this);
  Panel1->Height = 120;
  Panel1->SetVisible(false);
  L_nome = Create<TLabel>(this, "L_nome", Panel1);
  R_endereco1 = Create<TRadioButton>(this, "R_endereco1", Panel1);
  R_endereco1->SetChecked(true);
  L_cep = Create<TLabel>(this, "L_cep", Panel1);
  R_endereco2 = Create<TRadioButton>(this, "R_endereco2", Panel1);
  b_confirmar = Create<TButton>(this, "b_confirmar", Panel1);
  b_confirmar->Caption = "C&onfirmar";
  Height = 330;

  cmbUF->OnKeyPress = [this](TObject* s, char32_t& k) { cmbUFKeyPress(s, k); };
  cxButton1->OnClick = [this](TObject* s) { cxButton1Click(s); };
  b_confirmar->OnClick = [this](TObject* s) { b_confirmarClick(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  FormCreate(this);
}

TF_SEFAZ::~TF_SEFAZ() = default;

void TF_SEFAZ::FormCreate(TObject*) {
  v_Height = Height;
  // Owned by this form, so that it goes with it whoever frees what.
  _F_CEP = Create<TF_CEP>(this, "F_CEP");
}

void TF_SEFAZ::FormDestroy(TObject*) {
  if (_F_CEP != nullptr) std::exchange(_F_CEP, nullptr)->Free();
}

void TF_SEFAZ::FormShow(TObject*) {
  LTipoDocumento->Caption = NomeDocumento();
  edDocumento->SetText(_Documento);
  Height = v_Height - Panel1->Height;
  Panel1->SetVisible(false);
}

void TF_SEFAZ::cmbUFKeyPress(TObject*, char32_t& Key) { Key = 0; }

void TF_SEFAZ::Inicializa(double) {
  XMLCadastro = TXMLCadastro{};
  _Resultado = -1;
}

std::string TF_SEFAZ::NomeDocumento() const {
  switch (_TipoDocumento) {
    case TTipoDocumentoConsulta::tdIE:
      return "IE";
    case TTipoDocumentoConsulta::tdCPF:
      return "CPF";
    default:
      return "CNPJ";
  }
}

bool TF_SEFAZ::FindString(const std::string& sSubString, const std::string& sString) {
  return sString.find(sSubString) != std::string::npos;
}

std::string TF_SEFAZ::GetValueTag(const std::string& sTag, const std::string& sXML) {
  const std::string abre = "<" + sTag + ">";
  const std::string fecha = "</" + sTag + ">";
  const std::size_t a = sXML.find(abre);
  const std::size_t f = sXML.find(fecha);
  if (a == std::string::npos || f == std::string::npos || f < a + abre.size()) return {};
  return sXML.substr(a + abre.size(), f - a - abre.size());
}

void TF_SEFAZ::Progresso(const std::string& texto) {
  LProgresso->Caption = texto;
  Application().ProcessMessages();
}

std::string TF_SEFAZ::CidadePorIBGE(const std::string& cMun, const std::string& uf) {
  // Both values come from the manager's reply: bound, never part of the statement.
  auto q = framework::DataModule_Library->NovaQuery();
  q->SQL().Add("SELECT descricao FROM torva_fin.cidade WHERE codigo_municipio_ibge = :1");
  q->SQL().Add("AND (uf = :2)");
  q->ParamByName("1").SetAsString(cMun);
  q->ParamByName("2").SetAsString(uf);
  q->Open();
  return q->IsEmpty() ? std::string() : q->Fields(0).AsString();
}

void TF_SEFAZ::ConsultaManagerEDoc(const std::string& ACNPJ, const std::string& AUF, TXMLCadastro& ARetorno) {
  auto config = framework::DataModule_Library->NovaQuery();
  for (const char* l : {"select e.cgc cnpj, p.edoc_host, p.edoc_porta, p.edoc_grupo, p.edoc_usuario, p.edoc_senha",
                        "from torva_fis.empresa e, torva_nfe.parametros p",
                        "where e.codigo_empresa = p.codigo_empresa",
                        "and e.codigo_empresa = torva.pkg_torva.get_empresa"})
    config->SQL().Add(l);
  config->Open();
  if (config->IsEmpty()) {
    ARetorno.SituacaoCadastro.clear();
    ARetorno.SituacaoRetorno.clear();
    ARetorno.MotivoRetorno = "Parametros NFE não configurado para a empresa";
    return;
  }
  const std::string cnpj_empresa = config->FieldByName("cnpj").AsString();
  const std::string grupo = config->FieldByName("edoc_grupo").AsString();
  const std::string host = rtl::Trim(config->FieldByName("edoc_host").AsString());
  const std::string base = BaseManagerEDoc(host, config->FieldByName("edoc_porta").AsString());
  // A host set without scheme is reached over https: a failure says so.
  const bool https_imposto = host.substr(0, 4) != "http" && base.rfind("https://", 0) == 0;

  auto cache = framework::DataModule_Library->NovaQuery();
  cache->SQL().Add("select xml from TORVA.CACHE_CADASTRO where cnpj = :pCNPJ and uf = :pUF and data >= (sysdate - 1)");
  cache->ParamByName("pCNPJ").SetAsString(ACNPJ);
  cache->ParamByName("pUF").SetAsString(AUF);
  cache->Open();
  std::string xml;
  for (; !cache->Eof() && xml.empty(); cache->Next()) {
    const std::string guardado = cache->FieldByName("xml").AsString();
    if (!GetValueTag("cStat", guardado).empty()) xml = guardado;
  }
  cache->Close();

  try {
    if (xml.empty()) {
      net::HttpRequest req;
      req.url = net::AppendQuery(base + "/ManagerAPIWeb/nfe/conscad",
                                 {{"grupo", grupo}, {"cnpj", cnpj_empresa}, {"CNPJConsCad", ACNPJ}, {"UF", AUF}});
      req.headers = {{"encode", "true"}, {"cnpj", cnpj_empresa}, {"grupo", grupo}};
      req.auth = net::Auth::Basic(config->FieldByName("edoc_usuario").AsString(),
                                  net::OpenSecret(config->FieldByName("edoc_senha").AsString()));
      req.redirects = net::Redirects::Never;  // a redirect is an error status, like any other
      req.read_timeout = TempoLeitura;
      req.timeout = TempoTotal;
      config->Close();
      net::CurlTransport http;
      net::HttpResponse resp;
      try {
        resp = http.Send(req);
      } catch (const net::ENetError& e) {
        if (https_imposto)
          throw rtl::Exception(std::string(e.what()) +
                               " (o Manager eDoc é acessado por https, para que a senha não trafegue sem "
                               "criptografia; configure o endereço com o esquema correto)");
        throw;
      }
      net::CheckStatus(req, resp);
      xml = resp.body;
      if (Caracteres(xml) <= 4000 && !GetValueTag("cStat", xml).empty()) {
        auto bloco = framework::DataModule_Library->NovaQuery();
        for (const char* l : {"begin", "  delete TORVA.CACHE_CADASTRO where data <= trunc(sysdate-2);",
                              "  delete TORVA.CACHE_CADASTRO where cnpj = :pCNPJ and uf= :pUF;",
                              "  insert into TORVA.CACHE_CADASTRO(cnpj, uf, xml) values (:pCNPJ, :pUF, :pXML);", "end;"})
          bloco->SQL().Add(l);
        bloco->ParamByName("pCNPJ").SetAsString(ACNPJ);
        bloco->ParamByName("pUF").SetAsString(AUF);
        bloco->ParamByName("pXML").SetAsString(xml);
        bloco->ExecSQL();
      }
    }
    ARetorno.XML = xml;
    if (FindString("EXCEPTION", xml) || FindString("EspdManNFeException", xml)) {
      ARetorno.SituacaoCadastro.clear();
      ARetorno.SituacaoRetorno.clear();
      std::string m = RemoveSemCaixa(xml, "EspdManNFeException");
      m = RemoveSemCaixa(m, "EXCEPTION");
      m = RemoveSemCaixa(m, "|");
      ARetorno.MotivoRetorno = RemoveSemCaixa(m, ";");
      return;
    }
    const std::string infCad = GetValueTag("infCad", xml);
    ARetorno.SituacaoCadastro = GetValueTag("cSit", infCad);
    ARetorno.SituacaoRetorno = GetValueTag("cStat", xml);
    ARetorno.MotivoRetorno = GetValueTag("xMotivo", xml);
    ARetorno.Nome = DecodificaEntidades(GetValueTag("xNome", infCad));
    ARetorno.Fantasia = DecodificaEntidades(GetValueTag("xFant", infCad));
    ARetorno.CNPJ = GetValueTag("CNPJ", infCad);
    ARetorno.IE = GetValueTag("IE", infCad);
    ARetorno.Endereco = DecodificaEntidades(GetValueTag("xLgr", infCad));
    const std::string cpl = DecodificaEntidades(GetValueTag("xCpl", infCad));
    if (!cpl.empty()) ARetorno.Endereco += ", " + cpl;
    ARetorno.Numero = GetValueTag("nro", infCad);
    ARetorno.Bairro = DecodificaEntidades(GetValueTag("xBairro", infCad));
    ARetorno.UF = GetValueTag("UF", infCad);
    ARetorno.Cidade.clear();
    if (FindString("<xMun>", xml)) ARetorno.Cidade = DecodificaEntidades(GetValueTag("xMun", infCad));
    if ((ARetorno.Cidade.empty() || ARetorno.Cidade == "-") && FindString("<cMun>", xml))
      ARetorno.Cidade = CidadePorIBGE(GetValueTag("cMun", infCad), ARetorno.UF);
    ARetorno.CEP = framework::ApenasDigitos(GetValueTag("CEP", infCad));
    ARetorno.RegimeApuracao = GetValueTag("xRegApur", infCad);
    ARetorno.CNAE = GetValueTag("CNAE", infCad);
  } catch (const std::exception& e) {
    ARetorno.SituacaoCadastro.clear();
    ARetorno.SituacaoRetorno.clear();
    ARetorno.MotivoRetorno = e.what();
  }
}

int TF_SEFAZ::ConsultaCNPJ(double CodigoEmpresa, const std::string& CNPJ, const std::string& UF) {
  Progresso("Incializando variáveis de ambiente");
  Inicializa(CodigoEmpresa);
  _TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
  _Documento = CNPJ;
  Progresso("Manager eDoc Consultando Sefaz");
  TXMLCadastro local;
  try {
    ConsultaManagerEDoc(_Documento, UF, local);
    XMLCadastro.XML = local.XML;
    Progresso("Analisando retorno");
    XMLCadastro.SituacaoRetorno = local.SituacaoRetorno;
    XMLCadastro.MotivoRetorno = local.MotivoRetorno;
    Progresso("Retorno: " + XMLCadastro.SituacaoRetorno + " - " + XMLCadastro.MotivoRetorno);
  } catch (const std::exception&) {
    XMLCadastro.SituacaoRetorno.clear();
    Progresso("Conexão com eDoc falhou");
  }
  auto rotulos = [this] {
    L_nome->Caption = XMLCadastro.Nome;
    R_endereco1->Caption = XMLCadastro.Endereco + " " + XMLCadastro.Numero + " " + XMLCadastro.Bairro + " " +
                           XMLCadastro.Cidade + "-" + XMLCadastro.UF;
    L_cep->Caption = XMLCadastro.CEP;
  };
  if (XMLCadastro.SituacaoRetorno == "111") {
    XMLCadastro.SituacaoCadastro = local.SituacaoCadastro;
    XMLCadastro.Nome = local.Nome;
    XMLCadastro.Fantasia = local.Fantasia;
    XMLCadastro.CNPJ = local.CNPJ;
    XMLCadastro.IE = local.IE;
    XMLCadastro.Endereco = local.Endereco;
    XMLCadastro.Numero = local.Numero;
    XMLCadastro.Bairro = local.Bairro;
    XMLCadastro.Cidade = local.Cidade;
    XMLCadastro.CEP = FormataCEP(local.CEP);
    XMLCadastro.UF = local.UF;
    XMLCadastro.RegimeApuracao = local.RegimeApuracao;
    XMLCadastro.CNAE = local.CNAE;
    rotulos();
    return XMLCadastro.SituacaoCadastro == "1" ? 0 : 1;
  }
  if (XMLCadastro.SituacaoRetorno == "112") {
    auto q = framework::DataModule_Library->NovaQuery();
    q->SQL().Add("select torva.so_numero(c.inscricao_estadual) inscricao_estadual");
    q->SQL().Add("from torva_fin.cliente c");
    q->SQL().Add("where torva.so_numero(c.cgc) = torva.so_numero(:CNPJ)");
    q->ParamByName("CNPJ").SetAsString(CNPJ);
    q->Open();
    const std::string ie_cliente = q->IsEmpty() ? std::string() : q->FieldByName("inscricao_estadual").AsString();
    q->Close();
    int resultado = 0;
    std::string resto = XMLCadastro.XML;
    // At most nine registrations are examined.
    for (int n = 0; n < 9 && !resto.empty() && resto.find("</infCad>") != std::string::npos; ++n) {
      const std::size_t fim = resto.find("</infCad>") + std::string("</infCad>").size();
      const std::size_t inicio = resto.find("<infCad>");
      const std::string bloco = inicio != std::string::npos && inicio < fim ? resto.substr(inicio, fim - inicio) : "";
      resto.erase(0, fim);
      if (!FindString("<infCad>", bloco)) continue;
      XMLCadastro.SituacaoCadastro = GetValueTag("cSit", bloco);
      XMLCadastro.Nome = DecodificaEntidades(GetValueTag("xNome", bloco));
      XMLCadastro.Fantasia = DecodificaEntidades(GetValueTag("xFant", GetValueTag("infCad", bloco)));
      XMLCadastro.CNPJ = GetValueTag("CNPJ", bloco);
      XMLCadastro.IE = GetValueTag("IE", bloco);
      XMLCadastro.RegimeApuracao = GetValueTag("xRegApur", bloco);
      XMLCadastro.CNAE = GetValueTag("CNAE", bloco);
      XMLCadastro.UF = GetValueTag("UF", bloco);
      if (FindString("<ender>", bloco)) {
        XMLCadastro.Endereco = DecodificaEntidades(GetValueTag("xLgr", bloco));
        const std::string cpl = DecodificaEntidades(GetValueTag("xCpl", bloco));
        if (!cpl.empty()) XMLCadastro.Endereco += ", " + cpl;
        XMLCadastro.Numero = GetValueTag("nro", bloco);
        XMLCadastro.Bairro = DecodificaEntidades(GetValueTag("xBairro", bloco));
        XMLCadastro.Cidade.clear();
        if (FindString("<xMun>", bloco)) XMLCadastro.Cidade = DecodificaEntidades(GetValueTag("xMun", bloco));
        if ((XMLCadastro.Cidade.empty() || XMLCadastro.Cidade == "-") && FindString("<cMun>", bloco))
          XMLCadastro.Cidade = CidadePorIBGE(GetValueTag("cMun", bloco), XMLCadastro.UF);
        XMLCadastro.CEP = FormataCEP(GetValueTag("CEP", bloco));
        rotulos();
      }
      resultado = XMLCadastro.SituacaoCadastro == "1" ? 0 : 1;
      if (XMLCadastro.IE == ie_cliente || resultado == 0) break;
    }
    return resultado;
  }
  return -1;
}

int TF_SEFAZ::ConsultaNovoCNPJ(double CodigoEmpresa, const std::string& CNPJ) {
  _CodigoEmpresa = CodigoEmpresa;
  _TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
  _Documento = CNPJ;
  ShowModal();
  return _Resultado;
}

void TF_SEFAZ::cxButton1Click(TObject*) {
  _Resultado = ConsultaCNPJ(_CodigoEmpresa, _Documento, cmbUF->Text());
  if ((_Resultado == 0 || _Resultado == 1) && !XMLCadastro.CEP.empty()) {
    Progresso("Validando CEP...");
    switch (_F_CEP->Consulta(XMLCadastro.CEP)) {
      case -1:
        LProgresso->Caption = "CEP não encontrado!";
        R_endereco2->Caption = "CEP não encontrado!";
        R_endereco2->SetEnabled(false);
        _Resultado = 3;
        break;
      case 0: {
        LProgresso->Caption = "Escolha o endereço e clique em \"Confirmar\".";
        const TDadosCEP& d = _F_CEP->Dados;
        R_endereco2->Caption = d.Endereco + " " + d.Bairro + " " + d.Municipio + "-" + d.UF;
        _Resultado = 0;
        break;
      }
      default:
        LProgresso->Caption =
            "Problema de comunicação com WebService CEP. Verifique sua conexão com a Internet e tente consultar "
            "novamente.";
        _Resultado = 9;
        break;
    }
  }
  if (_Resultado == 0 || _Resultado == 1 || _Resultado == 3) {
    Height = v_Height;
    Panel1->SetVisible(true);
    b_confirmar->SetEnabled(true);
    return;
  }
  if (MessageDlg("Deseja efetuar nova consulta?", mtConfirmation, {mbYes, mbNo}) == mrYes) {
    if (cmbUF->CanFocus()) cmbUF->SetFocus();
    rtl::Abort();
  }
  ModalResult = mrCancel;
}

void TF_SEFAZ::b_confirmarClick(TObject*) {
  if (R_endereco2->Checked()) {
    const TDadosCEP& d = _F_CEP->Dados;
    XMLCadastro.Endereco = d.Endereco;
    XMLCadastro.Bairro = d.Bairro;
    XMLCadastro.Cidade = d.Municipio;
    XMLCadastro.UF = d.UF;
    XMLCadastro.Numero.clear();
  }
  ModalResult = mrOk;
}

}  // namespace orv::services
