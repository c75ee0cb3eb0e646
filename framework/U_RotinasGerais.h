#pragma once
// Shared database routines that need no screen. Each one runs its statement on a query of its
// own on "Data_Base" (the library's data module) and frees it, also on failure; none starts,
// commits or rolls back a transaction. Database errors reach the caller as
// rtl::EDatabaseError with the database's text unless a routine says otherwise.

#include <memory>
#include <string>
#include <string_view>

#include "platform/data/params.h"
#include "platform/data/query.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"

namespace orv::report {
struct Picture;
}

namespace orv::framework {

// "<Todas>" for a code of 0 or less (no query); the company's name in upper case, or "" when
// there is no such company.
std::string RazaoSocialEmpresa(double codigo_empresa);
// The LOGOTIPO of the session's company (TORVA.PKG_TORVA.GET_EMPRESA), decoded; null when
// there is no such company, the column is Null, or anything fails (errors are swallowed: a
// report without its logo still prints). Built with the report layer (orv_framework_reports),
// so that only what prints pictures links it.
std::shared_ptr<const report::Picture> LogotipoEmpresa();
// The session's database user (USER) and its id (UID).
std::string UsuarioAtual();
int CodigoUsuarioAtual();
// The session's company (TORVA.PKG_TORVA.GET_EMPRESA) as an integer Variant.
rtl::Variant EmpresaAtual();
// The server's date and time (SYSDATE).
rtl::TDateTime DataServidor();

// The first column of the first row of "SELECT campos FROM tabela WHERE chave = :1
// [AND (condicao)]", or Null without rows. tabela, campos, chave and condicao are SQL of the
// calling code, never user input. A text key binds as text, any other key as its own kind
// (so no number or date passes through the process's text formats).
rtl::Variant BuscaCampo(std::string_view tabela, std::string_view campos, std::string_view chave,
                        std::string_view condicao, const rtl::Variant& valor);
// The same statement with the key bound as its own kind: null without rows, otherwise one
// parameter per column (name, the column's type, input/output, the value as text; "" for Null).
std::unique_ptr<data::TParams> BuscaRegistro(std::string_view tabela, std::string_view campos,
                                             std::string_view chave, std::string_view condicao,
                                             const rtl::Variant& valor);
// The column of TORVA.CONFIG_TORVA's row, or Null when the table has none.
rtl::Variant BuscaConfiguracao(std::string_view coluna);
// torva_ven.entidade.ativa of the entity; 0 when there is no such entity.
int EntidadeAtiva(double id_entidade);

// The next value of the sequence named (blanks around the name ignored). The name must be an
// identifier, optionally schema-qualified ("TORVA_VEN.SQ_PEDIDO"); anything else, and a
// sequence that does not exist, raises rtl::EDatabaseError "Sequence <name> não existe!".
// Other failures (a lost connection, a missing right) reach the caller unchanged.
double ProximoSequencial(std::string_view sequencia);

// The key list TORVA.CLAUSULA_IN of the session: deletes a key's rows / adds one member.
// GravaClausulaIn fills NUMERO for small integer, integer, single, double, currency and byte
// values, DATA for dates, CARACTER for texts, each bound as its own kind; any other kind raises
// rtl::Exception "Tipo de dado inválido!" and writes nothing.
void ApagaClausulaIn(int chave);
void GravaClausulaIn(int chave, const rtl::Variant& valor);

// Every occurrence of antigo replaced by novo, left to right, case-sensitive, without
// rescanning replacements; an empty antigo leaves the text as it is.
std::string SubstituiTexto(std::string_view texto, std::string_view antigo, std::string_view novo);
// SubstituiTexto on each line of the query's SQL (which closes the query); a marker across two
// lines is not found.
void SubstituiTextoSQL(data::TQuery& query, std::string_view antigo, std::string_view novo);
// The lines trimmed and joined each followed by one blank, the result trimmed.
std::string UneLinhas(std::string_view texto);

// Whether the current record differs from its stored state: false for no query, a closed one
// or no current record; otherwise a modified BLOB field, in edit a field whose new text differs
// from its old text, in insert a field that is not Null.
bool RegistroAlterado(data::TQuery* query);
// v rounded half up for positive values, truncated toward zero for negative ones.
int ArredondaMoedaInteiro(rtl::Currency valor);
// The temporary folder, with a trailing '/'.
std::string PastaTemporaria();

// The host's hand-over rows of this session (torva.torva_session, names beginning "*BDE*", by
// n_value): one "name=value" line each, "*BDE*" removed from the name, joined with CR LF; then
// deletes those rows. The table is private to each session, so only the rows the host wrote
// on this connection are read and deleted. The result holds the host's password: callers
// must never log or show it.
std::string LeParametrosSessao();

}  // namespace orv::framework
