#pragma once
// TF_SEFAZ, "Consulta Cadastro": the state taxpayer-registry lookup. The order list creates
// one, owned by itself, keeps it in its member F_SEFAZ for its whole life without showing it,
// and frees it with itself. ConsultaCNPJ is virtual so that a test may put a stand-in, owned
// by the list, into F_SEFAZ in place of the one the list made.
//
// This is the form's frame: the consultation of the registry is not here yet, so every
// ConsultaCNPJ answers -1 (no usable answer) with XMLCadastro empty.

#include <string>

#include "platform/ui/form.h"

namespace orv::services {

// The answer of the last lookup, all texts; empty until a lookup fills them.
struct TXMLCadastro {
  std::string XML;               // the registry's whole answer document
  std::string SituacaoRetorno;   // status of the answer: "111" one registration, "112" several
  std::string MotivoRetorno;     // the answer's reason text, or the failure's
  std::string SituacaoCadastro;  // "1": the registration is active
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

class TF_SEFAZ : public ui::TForm {
 public:
  explicit TF_SEFAZ(ui::TComponent* owner);

  TXMLCadastro XMLCadastro;

  // Looks CNPJ up in the registry of state UF: 0 one active registration, 1 the registration
  // found is not active, -1 no usable answer. The answer stays in XMLCadastro. May raise on
  // database errors.
  virtual int ConsultaCNPJ(double CodigoEmpresa, const std::string& CNPJ, const std::string& UF);
};

}  // namespace orv::services
