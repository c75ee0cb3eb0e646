#pragma once
// TF_SEFAZ, "Consulta Cadastro": the state taxpayer-registry lookup through the NF-e
// manager's HTTP interface (/ManagerAPIWeb/nfe/conscad), configured by TORVA_NFE.PARAMETROS of
// the session's company, with a one-day cache in TORVA.CACHE_CADASTRO. Callers (the order
// list, the dispatch check) create one owned by themselves, call ConsultaCNPJ and read the
// result and XMLCadastro. ConsultaNovoCNPJ is the interactive mode (state chosen by the user,
// the registry's address beside the postal-code service's).
//
// The manager's password (edoc_senha) only authenticates the request: it is never shown,
// logged or kept. A host configured without scheme is reached over https (http only on
// loopback), so that the password never travels in the clear.
//
// ConsultaCNPJ is virtual so that a test may put a stand-in, owned by the caller, in place of
// the one the caller made.

#include <chrono>
#include <string>

#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/stdctrls.h"

namespace orv::services {

class TF_CEP;

// The answer of the last lookup, all texts; empty until a lookup fills them.
struct TXMLCadastro {
  std::string XML;               // the manager's whole reply (or the cached one)
  std::string SituacaoRetorno;   // cStat: "111" one registration, "112" several
  std::string MotivoRetorno;     // xMotivo, or the failure's text
  std::string SituacaoCadastro;  // cSit: "1" enabled
  std::string Nome;
  std::string Fantasia;
  std::string CNPJ;
  std::string IE;
  std::string Endereco;
  std::string Numero;
  std::string Bairro;
  std::string Cidade;
  std::string CEP;
  std::string UF;
  std::string RegimeApuracao;
  std::string CNAE;
};

enum class TTipoDocumentoConsulta { tdCNPJ, tdIE, tdCPF };

class TF_SEFAZ : public ui::TForm {
 public:
  explicit TF_SEFAZ(ui::TComponent* owner);
  ~TF_SEFAZ() override;

  TXMLCadastro XMLCadastro;

  ui::TLabel* Label1;
  ui::TComboBox* cmbUF;
  ui::TLabel* LTipoDocumento;
  ui::TEdit* edDocumento;
  ui::TLabel* LProgresso;
  ui::TButton* cxButton1;
  ui::TPanel* Panel1;
  ui::TLabel* L_nome;
  ui::TRadioButton* R_endereco1;
  ui::TLabel* L_cep;
  ui::TRadioButton* R_endereco2;
  ui::TButton* b_confirmar;

  // The request's read time-out: 12 s without data. The whole exchange has a longer limit of
  // its own, so that a manager that keeps sending is not cut off.
  std::chrono::milliseconds TempoLeitura{12000};
  std::chrono::milliseconds TempoTotal{120000};

  // 0 the registration is enabled, 1 found and not enabled, -1 any other outcome (a refusal,
  // an error reply, a failed connection, missing settings). XMLCadastro.XML keeps the reply
  // whenever one came. A database error while reading the client's registration for a reply
  // with several registrations propagates.
  virtual int ConsultaCNPJ(double CodigoEmpresa, const std::string& CNPJ, const std::string& UF);
  // Shows the form modally: 0 enabled (or the postal code found), 1 not enabled, 3 postal code
  // not found, -1 lookup failed, 9 postal-code service failed.
  int ConsultaNovoCNPJ(double CodigoEmpresa, const std::string& CNPJ);
  void Inicializa(double CodigoEmpresa);
  std::string NomeDocumento() const;
  static bool FindString(const std::string& sSubString, const std::string& sString);
  // The text between the first "<tag>" and the first "</tag>"; "" when either is missing.
  static std::string GetValueTag(const std::string& sTag, const std::string& sXML);

  void FormCreate(ui::TObject* Sender);
  void FormDestroy(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  void cmbUFKeyPress(ui::TObject* Sender, char32_t& Key);
  void cxButton1Click(ui::TObject* Sender);
  void b_confirmarClick(ui::TObject* Sender);

  // The postal-code form, created with this form.
  TF_CEP* F_CEP() const { return _F_CEP; }

 private:
  void ConsultaManagerEDoc(const std::string& ACNPJ, const std::string& AUF, TXMLCadastro& ARetorno);
  void Progresso(const std::string& texto);
  std::string CidadePorIBGE(const std::string& cMun, const std::string& uf);

  double _CodigoEmpresa = 0;
  TTipoDocumentoConsulta _TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
  std::string _Documento;
  int _Resultado = -1;
  TF_CEP* _F_CEP = nullptr;
  int v_Height = 0;
};

// The manager's base address from the configured host and port: a host without scheme gets
// https, or http when it is a loopback address.
std::string BaseManagerEDoc(const std::string& host, const std::string& porta);

// HTML/XML character references turned into characters (UTF-8).
std::string DecodificaEntidades(const std::string& texto);

}  // namespace orv::services
