#include "framework/U_RotinasGerais.h"

#include <cctype>
#include <filesystem>

#include "framework/U_DataModule_Library.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

namespace orv::framework {

namespace {

rtl::Unowned<data::TQuery> NovaQuery(std::initializer_list<std::string_view> linhas) {
  if (framework::DataModule_Library == nullptr) throw rtl::EDatabaseError("Unknown database: Data_Base");
  auto q = framework::DataModule_Library->NovaQuery();
  for (std::string_view linha : linhas) q->SQL().Add(std::string(linha));
  return q;
}

rtl::Unowned<data::TQuery> Abre(std::initializer_list<std::string_view> linhas) {
  auto q = NovaQuery(linhas);
  q->Open();
  return q;
}

// A key as BuscaCampo binds it: a text as text, anything else as its own kind.
void BindChave(data::TParam& p, const rtl::Variant& valor) {
  if (valor.IsStr()) p.SetAsString(valor.StringRef());
  else p.SetValue(valor);
}

rtl::Unowned<data::TQuery> Busca(std::string_view tabela, std::string_view campos, std::string_view chave,
                                    std::string_view condicao, const rtl::Variant& valor) {
  auto q = NovaQuery({});
  q->SQL().Add("SELECT " + std::string(campos) + " FROM " + std::string(tabela) + " WHERE " +
               std::string(chave) + " = :1");
  if (!condicao.empty()) q->SQL().Add("AND (" + std::string(condicao) + ")");
  BindChave(q->ParamByName("1"), valor);
  q->Open();
  return q;
}

bool IsIdentifier(std::string_view s) {
  if (s.empty() || s.size() > 128 || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$' && c != '#') return false;
  return true;
}

bool IsSequenceName(std::string_view name) {
  const auto dot = name.find('.');
  if (dot == std::string_view::npos) return IsIdentifier(name);
  return IsIdentifier(name.substr(0, dot)) && IsIdentifier(name.substr(dot + 1));
}

constexpr int kSequenceDoesNotExist = 2289;
constexpr int kTableOrViewDoesNotExist = 942;

}  // namespace

std::string RazaoSocialEmpresa(double codigo_empresa) {
  if (codigo_empresa <= 0) return "<Todas>";
  auto q = NovaQuery({"select RAZAO_SOCIAL NOME from TORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"});
  q->ParamByName("empresa").SetAsFloat(codigo_empresa);
  q->Open();
  return q->IsEmpty() ? std::string() : rtl::AnsiUpperCase(q->FieldByName("NOME").AsString());
}

std::string UsuarioAtual() { return Abre({"select user \"USER\" from dual"})->FieldByName("USER").AsString(); }

int CodigoUsuarioAtual() {
  return Abre({"select uid \"CODIGO_USER\" from dual"})->FieldByName("CODIGO_USER").AsInteger();
}

rtl::Variant EmpresaAtual() {
  return rtl::Variant(Abre({"select TORVA.PKG_TORVA.Get_Empresa EMPRESA from dual"})->FieldByName("EMPRESA").AsInteger());
}

rtl::TDateTime DataServidor() {
  return Abre({"SELECT SYSDATE \"Data\" FROM DUAL"})->FieldByName("Data").AsDateTime();
}

rtl::Variant BuscaCampo(std::string_view tabela, std::string_view campos, std::string_view chave,
                        std::string_view condicao, const rtl::Variant& valor) {
  auto q = Busca(tabela, campos, chave, condicao, valor);
  return q->IsEmpty() ? rtl::Variant::Null() : q->Fields(0).Value();
}

std::unique_ptr<data::TParams> BuscaRegistro(std::string_view tabela, std::string_view campos,
                                             std::string_view chave, std::string_view condicao,
                                             const rtl::Variant& valor) {
  auto q = NovaQuery({});
  q->SQL().Add("SELECT " + std::string(campos) + " FROM " + std::string(tabela) + " WHERE " +
               std::string(chave) + " = :1");
  if (!condicao.empty()) q->SQL().Add("AND (" + std::string(condicao) + ")");
  q->ParamByName("1").SetValue(valor);
  q->Open();
  if (q->IsEmpty()) return nullptr;
  auto r = std::make_unique<data::TParams>();
  for (int i = 0; i < q->FieldCount(); ++i) {
    const data::TField& f = q->Fields(i);
    r->CreateParam(f.DataType(), f.FieldName, data::ptInputOutput)
        .SetValue(rtl::Variant(f.IsNull() ? std::string() : f.AsString()));
  }
  return r;
}

rtl::Variant BuscaConfiguracao(std::string_view coluna) {
  auto q = NovaQuery({});
  q->SQL().Add("SELECT " + std::string(coluna) + " FROM TORVA.CONFIG_TORVA");
  q->Open();
  return q->IsEmpty() ? rtl::Variant::Null() : q->FieldByName(coluna).Value();
}

int EntidadeAtiva(double id_entidade) {
  auto q = NovaQuery({" select ativa ", "   from torva_ven.entidade ", "  where id_entidade = :id_entidade "});
  q->ParamByName("id_entidade").SetAsFloat(id_entidade);
  q->Open();
  return q->IsEmpty() ? 0 : q->FieldByName("ativa").AsInteger();
}

double ProximoSequencial(std::string_view sequencia) {
  const std::string nome = rtl::Trim(sequencia);
  const std::string nao_existe = "Sequence " + nome + " não existe!";
  // The name may come from a configuration table: only an identifier reaches the SQL text.
  if (!IsSequenceName(nome)) throw rtl::EDatabaseError(nao_existe);
  try {
    return Abre({"SELECT " + nome + ".NEXTVAL SEQUENCIAL FROM DUAL"})->FieldByName("SEQUENCIAL").AsFloat();
  } catch (const rtl::EDatabaseError& e) {
    if (e.ErrorCode() == kSequenceDoesNotExist || e.ErrorCode() == kTableOrViewDoesNotExist)
      throw rtl::EDatabaseError(nao_existe, e.ErrorCode());
    throw;
  }
}

void ApagaClausulaIn(int chave) {
  auto q = NovaQuery({"DELETE TORVA.CLAUSULA_IN WHERE CHAVE = :Chave"});
  q->ParamByName("Chave").SetAsInteger(chave);
  q->ExecSQL();
}

void GravaClausulaIn(int chave, const rtl::Variant& valor) {
  std::string coluna;
  switch (valor.Type()) {
    case rtl::varSmallInt:
    case rtl::varInteger:
    case rtl::varSingle:
    case rtl::varDouble:
    case rtl::varCurrency:
    case rtl::varByte:
      coluna = "NUMERO ) ";
      break;
    case rtl::varDate:
      coluna = "DATA )";
      break;
    case rtl::varString:
      coluna = "CARACTER ) ";
      break;
    default:
      throw rtl::Exception("Tipo de dado inválido!");
  }
  auto q = NovaQuery({"INSERT INTO TORVA.CLAUSULA_IN ( CHAVE , ", coluna, "VALUES ( :CHAVE , :DADOS )"});
  q->ParamByName("CHAVE").SetAsInteger(chave);
  // Bound as the value's own kind: the column gets the same value the process's text would
  // have given, without depending on any decimal separator or date format.
  data::TParam& dados = q->ParamByName("DADOS");
  if (valor.Type() == rtl::varDate) dados.SetAsDateTime(valor.AsDateTime());
  else if (valor.IsStr()) dados.SetAsString(valor.StringRef());
  else dados.SetAsFloat(valor.AsDouble());
  q->ExecSQL();
}

std::string SubstituiTexto(std::string_view texto, std::string_view antigo, std::string_view novo) {
  if (antigo.empty()) return std::string(texto);
  std::string r;
  std::size_t pos = 0;
  for (std::size_t hit; (hit = texto.find(antigo, pos)) != std::string_view::npos; pos = hit + antigo.size()) {
    r.append(texto.substr(pos, hit - pos));
    r.append(novo);
  }
  r.append(texto.substr(pos));
  return r;
}

void SubstituiTextoSQL(data::TQuery& query, std::string_view antigo, std::string_view novo) {
  // The new text is given to the query once: every change of its SQL makes it read the whole
  // text again.
  rtl::TStringList sql = query.SQL();
  for (int i = 0; i < sql.Count(); ++i) sql.SetStrings(i, SubstituiTexto(sql[i], antigo, novo));
  query.SQL() = std::move(sql);
}

std::string UneLinhas(std::string_view texto) {
  rtl::TStringList linhas;
  linhas.SetText(texto);
  std::string r;
  for (const std::string& linha : linhas) r += rtl::Trim(linha) + " ";
  return rtl::Trim(r);
}

bool RegistroAlterado(data::TQuery* query) {
  if (query == nullptr || !query->Active()) return false;
  const data::TDataSetState state = query->State();
  if (state == data::TDataSetState::dsBrowse && query->IsEmpty()) return false;
  for (int i = 0; i < query->FieldCount(); ++i) {
    const data::TField& f = query->Fields(i);
    if (f.IsBlob()) {
      if (f.Modified()) return true;
    } else if (state == data::TDataSetState::dsEdit) {
      if (rtl::VarToStr(f.NewValue()) != rtl::VarToStr(f.OldValue())) return true;
    } else if (state == data::TDataSetState::dsInsert) {
      if (!f.IsNull()) return true;
    }
  }
  return false;
}

int ArredondaMoedaInteiro(rtl::Currency valor) {
  const std::int64_t t = valor.scaled / 10000;  // truncated toward zero
  const std::int64_t resto = valor.scaled - t * 10000;
  return static_cast<int>(resto >= 5000 ? t + 1 : t);
}

std::string PastaTemporaria() {
  std::error_code ec;
  std::string p = std::filesystem::temp_directory_path(ec).string();
  if (ec || p.empty()) p = "/tmp";
  if (p.back() != '/') p += '/';
  return p;
}

std::string LeParametrosSessao() {
  auto q = Abre({"select * from torva.torva_session where name like '*BDE*%' order by n_value"});
  std::string r;
  bool primeira = true;
  for (q->First(); !q->Eof(); q->Next()) {
    if (!primeira) r += "\r\n";
    primeira = false;
    r += SubstituiTexto(q->FieldByName("name").AsString(), "*BDE*", "") + "=" + q->FieldByName("c_value").AsString();
  }
  q->Close();
  auto del = NovaQuery({"delete torva.torva_session where name like '*BDE*%'"});
  del->ExecSQL();
  return r;
}

}  // namespace orv::framework
