// SOAP replies of any text read into the test interfaces' results: each ends in the result,
// a fault or a reply error, never in a crash, a leak or another exception.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/soap/soap.h"
#include "tests/platform/soap/test_interfaces.h"

using namespace orv::soap;
using namespace orv::soap::testing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = (RegisterTestInterfaces(), true);
  (void)registered;
  std::string_view body(reinterpret_cast<const char*>(data), size);
  SoapEnvelope envelope;
  // The first byte chooses the charset the header announces.
  std::string_view content_type = size > 0 && data[0] % 2 ? "text/xml; charset=ISO-8859-1" : "text/xml";
  try {
    std::unique_ptr<Pedido2> pedido;
    std::vector<std::int32_t> protocolos;
    std::unique_ptr<RetornoOfPedido2> r;
    envelope.ReadResponse(ITesteCargas, "AdicionarPedido", body, {{In(pedido), In(protocolos)}}, Ref(r), content_type);
  } catch (const ESOAPError&) {
  }
  try {
    std::string chave, codigo;
    EnderecoArray found;
    envelope.ReadResponse(ITestePostal, "Consulta", body, {{In(chave), In(codigo)}}, Ref(found), content_type);
  } catch (const ESOAPError&) {
  }
  try {
    std::string texto;
    std::int32_t total = 0;
    orv::rtl::Variant marca;
    bool ok = false;
    envelope.ReadResponse(ITestePostal, "Conta", body, {{In(texto), Ref(total), Ref(marca)}}, Ref(ok), content_type);
  } catch (const ESOAPError&) {
  }
  try {
    std::unique_ptr<Requisicao2> r;
    envelope.ReadResponse(ITesteCargas, "LerRequisicao", body, {}, Ref(r), content_type);
  } catch (const ESOAPError&) {
  }
  try {
    SoapEnvelope::ThrowIfFault(body, content_type, 500);
  } catch (const ESOAPFault&) {
  }
  return 0;
}
