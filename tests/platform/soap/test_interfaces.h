#pragma once
// Two small interfaces for the tests and the fuzzer of the SOAP runtime, described as a
// generator would describe a real one:
//   ITestePostal, RPC style with SOAP encoding: a lookup that answers an array of objects, a
//     method with out and in-out parameters, a procedure with decimal, date-time, bytes and a
//     64-bit value;
//   ITesteCargas, document style: result wrappers, optional fields with presence flags,
//     nillable fields, an enumeration with an accented value, arrays with item names in their
//     own namespace, two classes of one XML name in two namespaces, an element subclass, a
//     recursive class, required fields, a byte stream, unqualified repeated items.

#include <memory>
#include <string>
#include <vector>

#include "platform/soap/soap.h"

namespace orv::soap::testing {

inline constexpr const char* kPostalNs = "urn:teste-postal";
inline constexpr const char* kTiposNs = "urn:teste-tipos";
inline constexpr const char* kServicoNs = "http://servico.teste/";
inline constexpr const char* kCargaNs = "http://schemas.teste/2004/07/Dominio.Carga";
inline constexpr const char* kDocumentosNs = "http://schemas.teste/2004/07/Dominio.Documentos";
inline constexpr const char* kEnumNs = "http://schemas.teste/2004/07/Dominio.Enumeradores";
inline constexpr const char* kRetornoNs = "http://schemas.teste/2004/07/VUD.WebService";
inline constexpr const char* kArraysNs = "http://schemas.teste/2003/10/Serialization/Arrays";
inline constexpr const char* kMessageNs = "http://schemas.teste/Message";

// ---- ITestePostal ----

class Endereco : public TRemotable {
 public:
  static const ClassInfo kClassInfo;
  const ClassInfo& GetClassInfo() const override { return kClassInfo; }
  std::string Fcodigo, Flogradouro, Fuf;
};
using EnderecoArray = std::vector<std::unique_ptr<Endereco>>;
extern const ArrayInfo EnderecoArrayInfo;
extern const InterfaceInfo ITestePostal;

// ---- ITesteCargas ----

enum class Situacao { Nova, EmTransporte, Poupanca };
extern const EnumInfo SituacaoInfo;

class Protocolos2 : public TRemotable {  // namespace Dominio.Carga
 public:
  static const ClassInfo kClassInfo;
  const ClassInfo& GetClassInfo() const override { return kClassInfo; }
  void SetCodigo(std::int32_t v) { FCodigo = v, FCodigo_Specified = true; }
  void SetNumero(std::string v) { FNumero = std::move(v), FNumero_Specified = true; }
  std::int32_t FCodigo = 0;
  bool FCodigo_Specified = false;
  std::string FNumero;
  bool FNumero_Specified = false;
};
class Protocolos : public Protocolos2 {  // its element subclass
 public:
  static const ClassInfo kClassInfo;
  const ClassInfo& GetClassInfo() const override { return kClassInfo; }
};

class Protocolos3 : public TRemotable {  // the other Protocolos, of Dominio.Documentos
 public:
  static const ClassInfo kClassInfo;
  const ClassInfo& GetClassInfo() const override { return kClassInfo; }
  std::int64_t FValor = 0;
  bool FValor_Specified = false;
};

extern const ArrayInfo ArrayOfProtocolos;  // of Protocolos2
extern const ArrayInfo ArrayOfProtocolos2;  // of Protocolos3, sent as ArrayOfProtocolos
extern const ArrayInfo ArrayOfstring;
extern const ArrayInfo ArrayOfint;
extern const TypeInfo StreamBody;

class Pedido2 : public TRemotable {
 public:
  static const ClassInfo kClassInfo;
  const ClassInfo& GetClassInfo() const override { return kClassInfo; }
  std::string FChave;
  bool FChave_Specified = false;
  std::unique_ptr<TXSDateTime> FData;
  bool FData_Specified = false;
  std::vector<std::unique_ptr<Protocolos3>> FDocumentos;
  bool FDocumentos_Specified = false;
  std::unique_ptr<Pedido2> FFilho;
  bool FFilho_Specified = false;
  std::vector<std::unique_ptr<Protocolos2>> FItens;
  bool FItens_Specified = false;
  std::unique_ptr<TXSDecimal> FPeso;
  bool FPeso_Specified = false;
  std::int32_t FQuantidade = 0;
  bool FQuantidade_Specified = false;
  Situacao FSituacao = Situacao::Nova;
  bool FSituacao_Specified = false;
  std::vector<std::string> FTags;
  bool FTags_Specified = false;
  bool FUrgente = false;
  bool FUrgente_Specified = false;
};
class Pedido : public Pedido2 {
 public:
  static const ClassInfo kClassInfo;
  const ClassInfo& GetClassInfo() const override { return kClassInfo; }
};

class Reserva2 : public TRemotable {  // fields without presence flags, always sent
 public:
  static const ClassInfo kClassInfo;
  const ClassInfo& GetClassInfo() const override { return kClassInfo; }
  std::string FNome;
  std::unique_ptr<TXSDateTime> FQuando;
  std::int32_t FQuantidade = 0;
};

class Campo : public TRemotable {
 public:
  static const ClassInfo kClassInfo;
  const ClassInfo& GetClassInfo() const override { return kClassInfo; }
  std::string Fchave;
  bool Fchave_Specified = false;
  std::string Fvalor;
  bool Fvalor_Specified = false;
};
extern const ArrayInfo ArrayOfCampo;

class Requisicao2 : public TRemotable {
 public:
  static const ClassInfo kClassInfo;
  const ClassInfo& GetClassInfo() const override { return kClassInfo; }
  std::string Fcontexto;
  bool Fcontexto_Specified = false;
  std::vector<std::unique_ptr<Campo>> Fcampos;
  bool Fcampos_Specified = false;
};

class RetornoOfPedido2 : public TRemotable {
 public:
  static const ClassInfo kClassInfo;
  const ClassInfo& GetClassInfo() const override { return kClassInfo; }
  std::int32_t FCodigoMensagem = 0;
  bool FCodigoMensagem_Specified = false;
  std::string FDataRetorno;
  bool FDataRetorno_Specified = false;
  std::string FMensagem;
  bool FMensagem_Specified = false;
  std::unique_ptr<Pedido2> FObjeto;
  bool FObjeto_Specified = false;
  bool FStatus = false;
  bool FStatus_Specified = false;
};

class RetornoOfboolean2 : public TRemotable {
 public:
  static const ClassInfo kClassInfo;
  const ClassInfo& GetClassInfo() const override { return kClassInfo; }
  std::int32_t FCodigoMensagem = 0;
  bool FCodigoMensagem_Specified = false;
  std::string FDataRetorno;
  bool FDataRetorno_Specified = false;
  std::string FMensagem;
  bool FMensagem_Specified = false;
  bool FObjeto = false;
  bool FObjeto_Specified = false;
  bool FStatus = false;
  bool FStatus_Specified = false;
};

extern const InterfaceInfo ITesteCargas;

// Registers both interfaces and their types with the library's registries (again: no-op).
void RegisterTestInterfaces();

}  // namespace orv::soap::testing
