// The contract as the four units register it, against the contract's own tables: the type
// directory (every complex type with its field count and the ports whose unit declares it),
// the array table's units, and the totals the client model states (types, fields, occurrence
// and type split, enumerations, arrays, operations, parameters, registrations per unit).

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/soap/registry.h"
#include "transport/Descritores.h"
#include "transport/Registro.h"

namespace orv::transport {
namespace {

using soap::ClassInfo;
using soap::TypeKind;

constexpr std::string_view kBase = "http://schemas.datacontract.org/2004/07/";
constexpr std::string_view kArrays = "http://schemas.microsoft.com/2003/10/Serialization/Arrays";
constexpr std::string_view kMessage = "http://schemas.microsoft.com/Message";
const char* const kUnits[] = {"WSCargas", "WSNFe", "WSCTe", "WSMDFe"};
const std::map<std::string, std::string> kUnitOfPort = {
    {"ICargas", "WSCargas"}, {"INFe", "WSNFe"}, {"ICTe", "WSCTe"}, {"IMDFe", "WSMDFe"}};

// The namespace as the tables write it: after the data-contract base, or @arrays / @message.
std::string Short(const std::string& ns) {
  if (ns == kArrays) return "@arrays";
  if (ns == kMessage) return "@message";
  return ns.rfind(kBase, 0) == 0 ? ns.substr(kBase.size()) : "?" + ns;
}

// One unit registered alone into registries of its own.
struct Unidade {
  std::string nome;
  soap::InvokableRegistry inv;
  soap::RemotableTypeRegistry types;
};

const std::vector<std::unique_ptr<Unidade>>& Unidades() {
  static const auto* unidades = [] {
    auto* u = new std::vector<std::unique_ptr<Unidade>>;
    void (*registra[])(soap::InvokableRegistry&, soap::RemotableTypeRegistry&) = {
        RegistraWSCargas, RegistraWSNFe, RegistraWSCTe, RegistraWSMDFe};
    for (int i = 0; i < 4; ++i) {
      u->push_back(std::make_unique<Unidade>());
      u->back()->nome = kUnits[i];
      registra[i](u->back()->inv, u->back()->types);
    }
    return u;
  }();
  return *unidades;
}

using Chave = std::pair<std::string, std::string>;  // (namespace as written, XML name)

struct Diretorio {
  struct Tipo {
    int campos;
    std::set<std::string> unidades;
  };
  std::map<Chave, Tipo> tipos;
  std::map<Chave, std::set<std::string>> arrays;
};

std::set<std::string> Lista(const std::string& text, bool ports) {
  std::set<std::string> out;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) out.insert(ports ? kUnitOfPort.at(item) : item);
  return out;
}

const Diretorio& LeDiretorio() {
  static const Diretorio* d = [] {
    auto* out = new Diretorio;
    std::ifstream in(ORV_TRANSPORT_DIRETORIO);
    EXPECT_TRUE(in) << ORV_TRANSPORT_DIRETORIO;
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      std::stringstream w(line);
      std::string a, b, c, d2;
      w >> a >> b >> c >> d2;
      if (a == "array") {
        out->arrays[{b, c}] = Lista(d2, false);
      } else {
        out->tipos[{a, b}] = {std::stoi(c), Lista(d2, true)};
      }
    }
    return out;
  }();
  return *d;
}

TEST(Contrato, TheDirectoryAndTheArrayTableMatchWhatEachUnitRegisters) {
  const Diretorio& dir = LeDiretorio();
  ASSERT_EQ(dir.tipos.size(), 295u);
  ASSERT_EQ(dir.arrays.size(), 109u);
  std::map<Chave, std::set<std::string>> tipos, arrays;
  std::map<Chave, std::size_t> campos;
  for (const auto& u : Unidades()) {
    for (const soap::TypeRegistration* r : u->types.Types()) {
      Chave k{Short(r->ns), r->XmlName()};
      if (r->type->kind == TypeKind::Class) {
        const auto& cls = static_cast<const ClassInfo&>(*r->type);
        if (cls.base) continue;  // the element subclass: checked below
        tipos[k].insert(u->nome);
        campos[k] = cls.fields.size();
      } else if (r->type->kind == TypeKind::Array || r->type->kind == TypeKind::Base64) {
        arrays[k].insert(u->nome);
      }
    }
  }
  for (const auto& [k, t] : dir.tipos) {
    SCOPED_TRACE(k.first + " " + k.second);
    EXPECT_EQ(campos[k], static_cast<std::size_t>(t.campos));
    EXPECT_EQ(tipos[k], t.unidades);
  }
  EXPECT_EQ(tipos.size(), dir.tipos.size());
  for (const auto& [k, units] : dir.arrays) EXPECT_EQ(arrays[k], units) << k.first << " " << k.second;
  EXPECT_EQ(arrays.size(), dir.arrays.size());
}

// Every data class of a unit comes with its element subclass, registered after it in the
// same namespace under the same XML name, and nothing a field or parameter uses is missing.
TEST(Contrato, EachUnitIsCompleteAndEveryDataClassHasItsElementSubclass) {
  for (const auto& u : Unidades()) {
    SCOPED_TRACE(u->nome);
    EXPECT_EQ(u->types.Validate(), std::vector<std::string>{});
    std::vector<const soap::TypeRegistration*> all = u->types.Types();
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i]->type->kind != TypeKind::Class) continue;
      const auto& cls = static_cast<const ClassInfo&>(*all[i]->type);
      if (cls.base) {
        ASSERT_GT(i, 0u);
        EXPECT_EQ(all[i - 1]->type, cls.base) << all[i]->name;
        EXPECT_EQ(all[i - 1]->ns, all[i]->ns);
        EXPECT_EQ(all[i - 1]->XmlName(), all[i]->XmlName());
        EXPECT_TRUE(cls.fields.empty());
      } else {
        EXPECT_FALSE(all[i]->external_name.empty())
            << "a data class travels under its XML name: " << all[i]->name;
      }
    }
  }
}

TEST(Contrato, RegistrationsPerUnit) {
  struct Esperado {
    std::size_t metodos, parametros, classes, infos, propriedades, tipos, enumeracoes, arrays,
        subclasses_numeradas;
  };
  // methods, parameter registrations with results, RegisterXSClass, RegisterXSInfo,
  // RegisterExternalPropName, complex types, enumerations, arrays, numbered element subclasses
  const Esperado esperado[] = {{101, 187, 468, 180, 117, 234, 91, 89, 19},
                               {34, 82, 174, 80, 32, 87, 50, 30, 2},
                               {42, 110, 238, 111, 53, 119, 62, 49, 5},
                               {11, 28, 94, 49, 21, 47, 32, 17, 1}};
  for (int i = 0; i < 4; ++i) {
    const Unidade& u = *Unidades()[i];
    SCOPED_TRACE(u.nome);
    ASSERT_EQ(u.inv.Interfaces().size(), 1u);
    const soap::InterfaceRegistration& port = *u.inv.Interfaces()[0];
    EXPECT_EQ(port.methods.size(), esperado[i].metodos);
    EXPECT_EQ(port.params.size(), esperado[i].parametros);
    std::size_t classes = 0, infos = 0, tipos = 0, enums = 0, arrays = 0, numeradas = 0;
    for (const soap::TypeRegistration* r : u.types.Types()) {
      if (r->type->kind == TypeKind::Class) {
        ++classes;
        const auto& cls = static_cast<const ClassInfo&>(*r->type);
        if (!cls.base) ++tipos;
        if (cls.base && !r->external_name.empty()) ++numeradas;
      } else {
        ++infos;
        (r->type->kind == TypeKind::Enum ? enums : arrays)++;
      }
    }
    EXPECT_EQ(classes, esperado[i].classes);
    EXPECT_EQ(infos, esperado[i].infos);
    EXPECT_EQ(u.types.Props().size(), esperado[i].propriedades);
    EXPECT_EQ(tipos, esperado[i].tipos);
    EXPECT_EQ(enums, esperado[i].enumeracoes);
    EXPECT_EQ(arrays, esperado[i].arrays);
    EXPECT_EQ(numeradas, esperado[i].subclasses_numeradas);
  }
}

// The distinct types of the four units: fields by occurrence and by type, enumerations with
// their values, arrays with their element kinds and numbered names.
TEST(Contrato, TotalsOfTheDistinctTypes) {
  std::map<Chave, const ClassInfo*> classes;
  std::map<Chave, const soap::EnumInfo*> enums;
  std::map<Chave, const soap::TypeInfo*> arrays;
  std::size_t arrays_numerados = 0, props = 0;
  for (const auto& u : Unidades()) {
    props += u->types.Props().size();
    for (const soap::TypeRegistration* r : u->types.Types()) {
      Chave k{Short(r->ns), r->XmlName()};
      if (r->type->kind == TypeKind::Class && !static_cast<const ClassInfo*>(r->type)->base)
        classes[k] = static_cast<const ClassInfo*>(r->type);
      if (r->type->kind == TypeKind::Enum) enums[k] = static_cast<const soap::EnumInfo*>(r->type);
      if (r->type->kind == TypeKind::Array || r->type->kind == TypeKind::Base64) {
        arrays[k] = r->type;
        if (!r->external_name.empty()) ++arrays_numerados;
      }
    }
  }
  EXPECT_EQ(classes.size(), 295u);
  std::size_t fields = 0;
  std::map<std::uint32_t, std::size_t> occurs;
  std::map<std::string, std::size_t> kinds;
  std::map<std::string, std::size_t> by_namespace_prefix;
  for (const auto& [k, cls] : classes) {
    fields += cls->fields.size();
    by_namespace_prefix[k.first == "VUD.WebService" ? "VUD.WebService" : "data"]++;
    for (const soap::FieldInfo& f : cls->fields) {
      occurs[f.flags]++;
      const char* kind = "?";
      switch (f.type->kind) {
        case TypeKind::String:
          kind = "string";
          break;
        case TypeKind::Int:
          kind = "int";
          break;
        case TypeKind::Long:
          kind = "long";
          break;
        case TypeKind::Boolean:
          kind = "boolean";
          break;
        case TypeKind::Double:
          kind = "double";
          break;
        case TypeKind::Decimal:
          kind = "decimal";
          break;
        case TypeKind::DateTime:
          kind = "dateTime";
          break;
        case TypeKind::AnyType:
          kind = "anyType";
          break;
        case TypeKind::Enum:
          kind = "enumeration";
          break;
        case TypeKind::Class:
          kind = "complex";
          break;
        case TypeKind::Array:
          kind = "array";
          break;
        default:
          break;
      }
      kinds[kind]++;
      EXPECT_EQ(f.presence != nullptr, (f.flags & soap::kOptional) != 0)
          << "a presence flag for each optional field";
    }
  }
  EXPECT_EQ(by_namespace_prefix["VUD.WebService"], 68u);
  EXPECT_EQ(fields, 2539u);
  EXPECT_EQ(occurs, (std::map<std::uint32_t, std::size_t>{{0, 25}, {1, 832}, {4, 31}, {5, 1651}}));
  EXPECT_EQ(kinds, (std::map<std::string, std::size_t>{{"string", 1141},
                                                       {"int", 294},
                                                       {"long", 5},
                                                       {"boolean", 208},
                                                       {"double", 6},
                                                       {"decimal", 224},
                                                       {"dateTime", 50},
                                                       {"anyType", 2},
                                                       {"enumeration", 139},
                                                       {"complex", 328},
                                                       {"array", 142}}));

  EXPECT_EQ(enums.size(), 105u);
  std::size_t values = 0;
  std::map<std::string, std::size_t> per_namespace;
  for (const auto& [k, e] : enums) {
    values += e->values.size();
    per_namespace[k.first]++;
  }
  EXPECT_EQ(values, 739u);
  EXPECT_EQ(per_namespace,
            (std::map<std::string, std::size_t>{{"Dominio.ObjetosDeValor.Embarcador.Enumeradores", 80},
                                                {"Dominio.Enumeradores", 24},
                                                {"Dominio.ObjetosDeValor.Enumerador", 1}}));
  const soap::EnumInfo* tipo_integracao =
      enums.at({"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoIntegracao"});
  ASSERT_EQ(tipo_integracao->values.size(), 117u);
  EXPECT_EQ(tipo_integracao->values.front(), "NaoInformada");
  EXPECT_EQ(tipo_integracao->values.back(), "Deca");
  EXPECT_EQ(enums.at({"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoContaBanco"})->values[2],
            "Poupança");

  EXPECT_EQ(arrays.size(), 109u);
  std::map<std::string, std::size_t> elements;
  for (const auto& [k, a] : arrays) {
    if (a->kind == TypeKind::Base64) {
      elements["stream"]++;
      continue;
    }
    TypeKind e = static_cast<const soap::ArrayInfo*>(a)->element->kind;
    elements[e == TypeKind::Class ? "complex" : e == TypeKind::Enum ? "enumeration" : "primitive"]++;
  }
  EXPECT_EQ(elements, (std::map<std::string, std::size_t>{
                          {"complex", 104}, {"enumeration", 1}, {"primitive", 3}, {"stream", 1}}));
  EXPECT_EQ(arrays_numerados, 17u);
  EXPECT_EQ(props, 223u);
}

// The four ports: operations, parameters by kind and operations by number of parameters.
TEST(Contrato, PortsOperationsAndParameters) {
  struct Porta {
    const soap::InterfaceInfo* info;
    const char* guid;
    std::map<std::size_t, std::size_t> por_parametros;
  };
  const Porta portas[] = {
      {&ICargasInfo,
       "{84AE44A1-D31A-3469-0250-07F89224BC94}",
       {{0, 4}, {1, 60}, {2, 26}, {3, 5}, {4, 3}, {5, 1}, {6, 1}, {7, 1}}},
      {&INFeInfo,
       "{962A44B6-80C1-3A54-84D7-09A893F36BCC}",
       {{1, 15}, {2, 11}, {3, 3}, {4, 1}, {5, 2}, {6, 1}, {10, 1}}},
      {&ICTeInfo,
       "{34419398-8DEB-8BCA-3692-08ABF2F5E622}",
       {{1, 16}, {2, 8}, {3, 2}, {4, 9}, {5, 4}, {6, 1}, {7, 1}, {8, 1}}},
      {&IMDFeInfo, "{5C66A51F-2581-396D-29FE-2EF0CA825275}", {{1, 5}, {2, 1}, {4, 3}, {5, 1}, {6, 1}}},
  };
  std::size_t operations = 0, params = 0;
  std::map<std::string, std::size_t> kinds;
  for (const Porta& p : portas) {
    EXPECT_EQ(p.info->guid, p.guid);
    std::map<std::size_t, std::size_t> count;
    for (const soap::MethodInfo& m : p.info->methods) {
      ++operations;
      count[m.params.size()]++;
      ASSERT_TRUE(m.result);
      EXPECT_EQ(m.result->kind, TypeKind::Class);
      for (const soap::ParamInfo& pi : m.params) {
        ++params;
        EXPECT_EQ(pi.dir, soap::ParamDir::In);
        switch (pi.type->kind) {
          case TypeKind::Int:
          case TypeKind::Long:
          case TypeKind::Double:
          case TypeKind::Boolean:
            kinds["value"]++;
            break;
          case TypeKind::Decimal:
          case TypeKind::DateTime:
            kinds["decimal or dateTime"]++;
            break;
          case TypeKind::String:
            kinds["string"]++;
            break;
          case TypeKind::Class:
            kinds["complex"]++;
            break;
          case TypeKind::Array:
            kinds["array"]++;
            break;
          case TypeKind::Enum:
            kinds["enumeration"]++;
            break;
          case TypeKind::Base64:
            kinds["stream"]++;
            break;
          default:
            kinds["?"]++;
        }
      }
    }
    EXPECT_EQ(count, p.por_parametros) << p.info->name;
  }
  EXPECT_EQ(operations, 188u);
  EXPECT_EQ(params, 378u);
  EXPECT_EQ(kinds, (std::map<std::string, std::size_t>{{"value", 152},
                                                       {"decimal or dateTime", 11},
                                                       {"string", 98},
                                                       {"complex", 73},
                                                       {"array", 19},
                                                       {"enumeration", 19},
                                                       {"stream", 6}}));
}

}  // namespace
}  // namespace orv::transport
