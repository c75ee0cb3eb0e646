#include "tests/corpus/corpus.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>

#include "framework/U_DataModule_Library.h"
#include "platform/data/query.h"
#include "platform/data/stored_proc.h"
#include "platform/data/update_sql.h"
#include "platform/db/errors.h"
#include "platform/db/sqlite_backend.h"
#include "platform/db/routines.h"
#include "platform/db/session.h"
#include "platform/rtl/format.h"
#include "platform/ui/form.h"

namespace orv::corpus {

void TAbertura::Libera() {
  while (!mantidos_.empty()) mantidos_.pop_back();
  while (!sem_dono_.empty()) sem_dono_.pop_back();
}

namespace {

std::string NomeNoCaminho(const rtl::TComponent& c) {
  return c.Name().empty() ? "<" + c.ClassName() + ">" : c.Name();
}

bool EFormulario(const rtl::TComponent& c) { return c.Is<ui::TForm>() || c.Is<ui::TDataModule>(); }

class TPercurso {
 public:
  TPercurso(db::Session& sessao, TResultado& resultado) : sessao_(sessao), r_(resultado) {}

  // The component and everything it owns. classe is the class of the nearest form or data
  // module above it (the names are given from there: a dialog a form owns names itself);
  // caminho the names from that form down.
  void Percorre(const rtl::TComponent& c, std::string classe = {}, std::string caminho = {}) {
    if (EFormulario(c)) {
      r_.Classes.insert(c.ClassName());
      classe = c.ClassName();
      caminho.clear();
    }
    caminho += (caminho.empty() ? "" : ".") + NomeNoCaminho(c);
    const std::string onde = (classe.empty() ? c.ClassName() : classe) + " " + caminho;
    if (const auto* q = dynamic_cast<const data::TQuery*>(&c)) {
      Prepara(onde + ".SQL", q->SQL().Text());
    } else if (const auto* u = dynamic_cast<const data::TUpdateSQL*>(&c)) {
      Prepara(onde + ".ModifySQL", u->ModifySQL.Text(), false);
      Prepara(onde + ".InsertSQL", u->InsertSQL.Text(), false);
      Prepara(onde + ".DeleteSQL", u->DeleteSQL.Text(), false);
    } else if (const auto* p = dynamic_cast<const data::TStoredProc*>(&c)) {
      Descreve(onde, *const_cast<data::TStoredProc*>(p));
    }
    for (const rtl::TComponent* filho : c.ComponentList()) Percorre(*filho, classe, caminho);
  }

  // A statement; an empty text is noted (its query gets its SQL later) unless conta_vazia is off.
  void Prepara(const std::string& onde, const std::string& texto, bool conta_vazia = true) {
    if (rtl::Trim(texto).empty()) {
      if (conta_vazia && vazios_.insert(onde).second) r_.SemTexto.push_back(onde);
      return;
    }
    if (!vistos_.insert(onde + '\n' + texto).second) return;
    try {
      sessao_.Check(texto);
      r_.Preparadas.push_back(onde);
    } catch (const std::exception& e) {
      r_.Falhas.push_back({onde, e.what()});
    }
  }

 private:
  // The routine must exist, and every parameter code gave the procedure must be one of its own.
  void Descreve(const std::string& onde, data::TStoredProc& p) {
    const std::string nome = rtl::UpperCase(rtl::Trim(p.StoredProcName()));
    if (nome.empty()) {
      if (vazios_.insert(onde).second) r_.SemTexto.push_back(onde);
      return;
    }
    if (!vistos_.insert(onde + '\n' + nome).second) return;
    std::optional<db::RoutineSignature> assinatura;
    try {
      assinatura = sessao_.DescribeRoutine(nome);
    } catch (const std::exception& e) {
      r_.Falhas.push_back({onde + ".StoredProcName", e.what()});
      return;
    }
    if (!assinatura) {
      r_.Falhas.push_back(
          {onde + ".StoredProcName", "ORA-06550: PLS-00201: identifier '" + nome + "' must be declared"});
      return;
    }
    r_.Preparadas.push_back(onde + ".StoredProcName");
    for (const auto& param : p.Params()) {
      if (param->ParamType == data::ptResult) continue;
      const bool existe = std::any_of(assinatura->params.begin(), assinatura->params.end(),
                                      [&](const auto& a) { return rtl::SameText(a.name, param->Name); });
      if (!existe)
        r_.Falhas.push_back(
            {onde + ".Params", "ORA-06550: PLS-00306: wrong number or types of arguments in call to '" +
                                   nome + "' (" + param->Name + ")"});
    }
  }

  db::Session& sessao_;
  TResultado& r_;
  std::set<std::string> vistos_;
  std::set<std::string> vazios_;
};

// The hand-over rows of the demo user, as the host writes them before DBSync.
void EntregaParametros(db::Session& host) {
  const std::pair<const char*, const char*> linhas[] = {{"LANGUAGE", "1"}, {"USER NAME", "VENDAS1"}};
  std::int64_t ordem = 0;
  for (const auto& [nome, valor] : linhas) {
    db::Params p;
    p.Set("N", db::Value::Text(std::string("*BDE*") + nome));
    p.Set("V", db::Value::Text(valor));
    p.Set("O", db::Value::Integer(++ordem));
    host.Execute("insert into torva.torva_session (name, c_value, n_value) values (:N, :V, :O)", p);
  }
}

// Makes each screen as its opener makes it, hands cada what the opening keeps without owner (or
// falha its failure), then frees what it made.
void AbreCada(const TBibliotecaCorpus& corpus, ui::TApplication& app,
              const std::function<void(const std::vector<rtl::TComponent*>& sem_dono)>& cada,
              const std::function<void(const TTela& tela, const std::exception& e)>& falha) {
  for (const TTela& tela : corpus.Telas) {
    const std::vector<rtl::TComponent*> antes = app.ComponentList();
    TAbertura abertura(app);
    try {
      tela.Abre(abertura);
      std::vector<rtl::TComponent*> soltos;
      for (const auto& c : abertura.SemDono()) soltos.push_back(c.get());
      cada(soltos);
    } catch (const std::exception& e) {
      falha(tela, e);
    }
    abertura.Libera();
    app.ProcessMessages();
    std::vector<rtl::TComponent*> novos;
    for (rtl::TComponent* c : app.ComponentList())
      if (std::find(antes.begin(), antes.end(), c) == antes.end()) novos.push_back(c);
    for (auto it = novos.rbegin(); it != novos.rend(); ++it) (*it)->Free();
  }
}

}  // namespace

void AbreTelas(const TBibliotecaCorpus& corpus, ui::TApplication& app, db::Session& host,
               const std::function<void(const std::vector<rtl::TComponent*>& sem_dono)>& cada) {
  ui::ModalRunner* runner = app.InstalledRunner();
  binding::InicializaBiblioteca(app, corpus.Biblioteca);
  app.SetModalRunner(runner);
  EntregaParametros(host);
  binding::DBSync(host.handle());
  struct Fim {
    ~Fim() { binding::LibExit(); }
  } fim;
  AbreCada(corpus, app, cada, [](const TTela& tela, const std::exception& e) {
    std::cerr << tela.Nome << ": " << e.what() << '\n';
  });
}

TResultado PercorreBiblioteca(const TBibliotecaCorpus& corpus, db::Session& host) {
  TResultado r;
  ui::TApplication app;
  binding::InicializaBiblioteca(app, corpus.Biblioteca);
  EntregaParametros(host);
  binding::DBSync(host.handle());
  // A creation handler's failure would otherwise go to the error window.
  app.OnException = [&r](ui::TObject*, const std::exception& e) {
    r.Falhas.push_back({"OnException", e.what()});
  };
  struct Fim {
    ~Fim() { binding::LibExit(); }
  } fim;

  TPercurso percurso(framework::DataModule_Library->Database1->Engine(), r);
  for (const rtl::TComponent* c : app.ComponentList()) percurso.Percorre(*c);

  AbreCada(
      corpus, app,
      [&](const std::vector<rtl::TComponent*>& soltos) {
        for (const rtl::TComponent* c : app.ComponentList()) percurso.Percorre(*c);
        for (const rtl::TComponent* c : soltos) percurso.Percorre(*c);
      },
      [&r](const TTela& tela, const std::exception& e) { r.Falhas.push_back({tela.Nome + " (abertura)", e.what()}); });

  for (const TInstrucao& instrucao : corpus.Instrucoes) {
    try {
      percurso.Prepara(instrucao.Origem, instrucao.Texto());
    } catch (const std::exception& e) {
      r.Falhas.push_back({instrucao.Origem, e.what()});
    }
  }
  return r;
}

std::vector<TClasseDeclarada> ClassesDeFormulario(const std::string& raiz) {
  namespace fs = std::filesystem;
  const std::regex declaracao(R"(\bclass\s+(\w+)\s*(?:final\s*)?:\s*public\s+([\w:]+))");
  std::map<std::string, std::pair<std::string, std::string>> base_de;  // class -> base, file
  for (const char* pasta : {"binding", "framework", "orders", "release", "services", "stock", "printing",
                            "transport", "libraries"}) {
    const fs::path dir = fs::path(raiz) / pasta;
    if (!fs::exists(dir)) continue;
    for (const auto& entrada : fs::recursive_directory_iterator(dir)) {
      if (entrada.path().extension() != ".h" && entrada.path().extension() != ".cpp") continue;
      // A declaration and its base stand on one line (the formatter keeps them so).
      std::ifstream in(entrada.path());
      for (std::string linha; std::getline(in, linha);) {
        std::smatch m;
        if (linha.find("class ") == std::string::npos || !std::regex_search(linha, m, declaracao)) continue;
        std::string base = m[2];
        if (const auto dois = base.rfind("::"); dois != std::string::npos) base.erase(0, dois + 2);
        base_de[m[1]] = {base, fs::relative(entrada.path(), raiz).string()};
      }
    }
  }
  std::set<std::string> bases;
  for (const auto& [classe, b] : base_de) bases.insert(b.first);
  auto formulario = [&](std::string classe) {
    for (int profundidade = 0; profundidade < 16; ++profundidade) {
      if (classe == "TForm" || classe == "TDataModule") return true;
      const auto it = base_de.find(classe);
      if (it == base_de.end()) return false;
      classe = it->second.first;
    }
    return false;
  };
  std::vector<TClasseDeclarada> r;
  for (const auto& [classe, b] : base_de)
    if (!bases.count(classe) && formulario(classe)) r.push_back({classe, b.second});
  return r;
}

}  // namespace orv::corpus
