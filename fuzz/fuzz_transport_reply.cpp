// Answers of any text read as the answer of a transport-service operation: each ends in the
// result wrapper, a fault or a reply error, never in a crash, a leak or another exception.
// The operation is the one whose answer element the text names (ICargas'
// BuscarCargasPorTransportador when it names none), so that seeds reach every result type.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/soap/soap.h"
#include "transport/Registro.h"
#include "transport/Transporte.h"

using namespace orv::soap;

namespace {

struct Operacao {
  const InterfaceInfo* port;
  const MethodInfo* method;
};

const std::map<std::string, Operacao, std::less<>>& Operacoes() {
  static const auto* ops = [] {
    auto* m = new std::map<std::string, Operacao, std::less<>>;
    for (const InterfaceInfo* port : {&orv::transport::ICargasInfo, &orv::transport::INFeInfo,
                                      &orv::transport::ICTeInfo, &orv::transport::IMDFeInfo})
      for (const MethodInfo& method : port->methods)
        m->emplace(std::string(method.name), Operacao{port, &method});
    return m;
  }();
  return *ops;
}

const Operacao& Escolhe(std::string_view body) {
  const auto& ops = Operacoes();
  std::size_t at = body.find("Response");
  if (at != std::string_view::npos) {
    std::size_t start = at;
    while (start > 0 && (std::isalnum(static_cast<unsigned char>(body[start - 1])) || body[start - 1] == '_'))
      --start;
    if (auto it = ops.find(body.substr(start, at - start)); it != ops.end()) return it->second;
  }
  return ops.at("BuscarCargasPorTransportador");
}

// The result slot of any class: an object made by the class's descriptor.
struct Resultado {
  const ClassInfo* cls;
  std::unique_ptr<TRemotable> object;
};

ValueRef RefResultado(Resultado& r) {
  ValueRef ref;
  ref.v.emplace<ObjectRef>(
      ObjectRef{&r, [](const void* p) { return static_cast<const Resultado*>(p)->object.get(); },
                [](void* p) {
                  auto* r = static_cast<Resultado*>(p);
                  r->object = r->cls->create();
                  return r->object.get();
                },
                [](void* p) { static_cast<Resultado*>(p)->object.reset(); }});
  return ref;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = (orv::transport::InicializaTransporte(), true);
  (void)registered;
  std::string_view body(reinterpret_cast<const char*>(data), size);
  const Operacao& op = Escolhe(body);
  std::vector<ValueRef> args(op.method->params.size());  // inputs only: the reader leaves them
  Resultado result{static_cast<const ClassInfo*>(op.method->result), nullptr};
  try {
    SoapEnvelope().ReadResponse(*op.port, op.method->name, body, args, RefResultado(result), "text/xml", 200);
  } catch (const ESOAPError&) {
  }
  return 0;
}
