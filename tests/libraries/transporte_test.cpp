// The transport service's client in the built libraries: each library, loaded into one
// process with the other and bound with DBSync, holds in its own SOAP registries the four
// ports with every operation, parameter registration and SOAPAction, and every type of the
// contract under its namespace and XML name. The registries are reached through each
// library's symbol table (they are no export), so that nothing is added to the libraries for
// the test.

#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/session.h"
#include "erp/database/database.h"
#include "platform/soap/registry.h"
#include "tests/erp/reference_db.h"

namespace {

using orv::soap::ClassInfo;
using orv::soap::TypeKind;

constexpr std::string_view kBase = "http://schemas.datacontract.org/2004/07/";

// Reads n bytes at an offset of a file.
std::string Trecho(std::ifstream& in, std::uint64_t offset, std::uint64_t n) {
  std::string out(n, '\0');
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(out.data(), static_cast<std::streamsize>(n));
  return in ? out : std::string();
}

// The address of a function that the loaded library keeps to itself (local in its symbol
// table), or null.
void* FuncaoLocal(void* handle, const std::string& mangled) {
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return nullptr;
  std::ifstream in(map->l_name, std::ios::binary);
  const std::string header = Trecho(in, 0, sizeof(Elf64_Ehdr));
  if (header.size() != sizeof(Elf64_Ehdr)) return nullptr;
  const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(header.data());
  const std::string table = Trecho(in, eh->e_shoff, std::uint64_t{eh->e_shnum} * sizeof(Elf64_Shdr));
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(table.data());
  for (int i = 0; i < eh->e_shnum && !table.empty(); ++i) {
    if (sections[i].sh_type != SHT_SYMTAB) continue;
    const std::string names =
        Trecho(in, sections[sections[i].sh_link].sh_offset, sections[sections[i].sh_link].sh_size);
    const std::string symbols = Trecho(in, sections[i].sh_offset, sections[i].sh_size);
    const auto* sym = reinterpret_cast<const Elf64_Sym*>(symbols.data());
    for (std::size_t k = 0; k < symbols.size() / sizeof(Elf64_Sym); ++k)
      if (ELF64_ST_TYPE(sym[k].st_info) == STT_FUNC && sym[k].st_name < names.size() &&
          mangled == names.c_str() + sym[k].st_name)
        return reinterpret_cast<void*>(map->l_addr + sym[k].st_value);
  }
  return nullptr;
}

struct Biblioteca {
  explicit Biblioteca(const char* path) : handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle) return;
    db_sync = reinterpret_cast<int (*)(void*, orv_db_handle*, void*)>(dlsym(handle, "DBSync"));
    lib_exit = reinterpret_cast<int (*)()>(dlsym(handle, "LibExit"));
    inv = reinterpret_cast<orv::soap::InvokableRegistry& (*)()>(
        FuncaoLocal(handle, "_ZN3orv4soap11InvRegistryEv"));
    types = reinterpret_cast<orv::soap::RemotableTypeRegistry& (*)()>(
        FuncaoLocal(handle, "_ZN3orv4soap16RemClassRegistryEv"));
  }
  ~Biblioteca() {
    if (handle) dlclose(handle);
  }
  void* handle;
  int (*db_sync)(void*, orv_db_handle*, void*) = nullptr;
  int (*lib_exit)() = nullptr;
  orv::soap::InvokableRegistry& (*inv)() = nullptr;
  orv::soap::RemotableTypeRegistry& (*types)() = nullptr;
};

bool DoContrato(const std::string& ns) {
  return ns.rfind(kBase, 0) == 0 || ns == "http://schemas.microsoft.com/2003/10/Serialization/Arrays" ||
         ns == "http://schemas.microsoft.com/Message";
}

std::string Curto(const std::string& ns) { return ns.rfind(kBase, 0) == 0 ? ns.substr(kBase.size()) : ns; }

// The directory's types and arrays, as (namespace after the base, XML name).
std::set<std::pair<std::string, std::string>> Diretorio(bool arrays) {
  std::set<std::pair<std::string, std::string>> out;
  std::ifstream in(ORV_TRANSPORT_DIRETORIO);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::stringstream w(line);
    std::string a, b, c;
    w >> a >> b >> c;
    if ((a == "array") != arrays) continue;
    if (arrays) {
      if (b == "@arrays") b = "http://schemas.microsoft.com/2003/10/Serialization/Arrays";
      if (b == "@message") b = "http://schemas.microsoft.com/Message";
      out.insert({b, c});
    } else {
      out.insert({a, b});
    }
  }
  return out;
}

void ConfereRegistros(orv::soap::InvokableRegistry& inv, orv::soap::RemotableTypeRegistry& types) {
  // The ports, with every operation, its parameters' and result's registrations and SOAPAction.
  std::map<std::string, std::size_t> operacoes, parametros;
  for (const orv::soap::InterfaceRegistration* r : inv.Interfaces()) {
    std::string port(r->info->name);
    if (port != "ICargas" && port != "INFe" && port != "ICTe" && port != "IMDFe") continue;
    EXPECT_EQ(r->ns, "http://tempuri.org/");
    EXPECT_EQ(r->invoke_options, orv::soap::ioDocument);
    EXPECT_EQ(r->SoapActionFor("X"), "http://tempuri.org/" + port + "/X");
    operacoes[port] = r->methods.size();
    parametros[port] = r->params.size();
    EXPECT_EQ(r->methods.size(), r->info->methods.size());
  }
  EXPECT_EQ(operacoes, (std::map<std::string, std::size_t>{
                           {"ICargas", 101}, {"INFe", 34}, {"ICTe", 42}, {"IMDFe", 11}}));
  EXPECT_EQ(parametros, (std::map<std::string, std::size_t>{
                            {"ICargas", 187}, {"INFe", 82}, {"ICTe", 110}, {"IMDFe", 28}}));

  // Every complex type (data class and element subclass), array and enumeration, once. The
  // library's other registered interfaces keep their types in namespaces of their own.
  std::set<std::pair<std::string, std::string>> dados, elementos, arrays;
  std::size_t enums = 0, props = 0;
  for (const orv::soap::TypeRegistration* r : types.Types()) {
    if (!DoContrato(r->ns)) continue;
    std::pair<std::string, std::string> k{Curto(r->ns), r->XmlName()};
    if (r->type->kind == TypeKind::Class) {
      (static_cast<const ClassInfo*>(r->type)->base ? elementos : dados).insert(k);
    } else if (r->type->kind == TypeKind::Enum) {
      ++enums;
    } else {
      arrays.insert({r->ns.rfind(kBase, 0) == 0 ? Curto(r->ns) : r->ns, r->XmlName()});
    }
  }
  EXPECT_EQ(dados, Diretorio(false));
  EXPECT_EQ(elementos, dados);
  EXPECT_EQ(arrays, Diretorio(true));
  EXPECT_EQ(enums, 105u);
  for (const orv::soap::PropRegistration* p : types.Props())
    if (DoContrato(types.Get(*p->type).ns)) ++props;
  EXPECT_EQ(props, 142u);  // the array properties of the distinct types
  EXPECT_EQ(types.Validate(), std::vector<std::string>{});
}

TEST(TransporteNasBibliotecas, EachLibraryHoldsTheWholeContractInItsOwnRegistries) {
  orv::erp::InstallDatabaseSide();
  auto host = orv::erp::test::NovoBanco(false);
  Biblioteca a(ORV_LIB_ORVALIS), b(ORV_LIB_ORVALIS_2);
  ASSERT_TRUE(a.handle && b.handle) << dlerror();
  ASSERT_TRUE(a.inv && a.types && b.inv && b.types) << "the registries' functions are in the symbol tables";
  ASSERT_EQ(a.db_sync(nullptr, host->handle(), nullptr), 0);
  ASSERT_EQ(b.db_sync(nullptr, host->handle(), nullptr), 0);
  EXPECT_NE(&a.inv(), &b.inv());
  EXPECT_NE(&a.types(), &b.types());
  for (Biblioteca* lib : {&a, &b}) {
    SCOPED_TRACE(lib == &a ? "orvalis" : "orvalis_2");
    ConfereRegistros(lib->inv(), lib->types());
  }
  EXPECT_EQ(a.lib_exit(), 0);
  EXPECT_EQ(b.lib_exit(), 0);
}

}  // namespace
