#include "tests/printing/casos.h"

#include <algorithm>
#include <sys/wait.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "platform/print/texto.h"

namespace orv::printing::teste {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> LinhasDe(const fs::path& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + arquivo.string());
  std::vector<std::string> r;
  for (std::string l; std::getline(in, l);) r.push_back(l);
  return r;
}

std::vector<std::string> Divide(const std::string& texto, char separador) {
  std::vector<std::string> r;
  std::size_t inicio = 0;
  while (inicio <= texto.size()) {
    const std::size_t fim = std::min(texto.find(separador, inicio), texto.size());
    r.push_back(texto.substr(inicio, fim - inicio));
    inicio = fim + 1;
  }
  return r;
}

using print::Caracteres;

std::string Substitui(std::string texto, const std::map<std::string, std::string>& valores) {
  for (const auto& [chave, valor] : valores) {
    const std::string marca = "{" + chave + "}";
    for (std::size_t i = texto.find(marca); i != std::string::npos; i = texto.find(marca, i + valor.size()))
      texto.replace(i, marca.size(), valor);
  }
  return texto;
}

bool Comeca(const std::string& s, const std::string& prefixo) { return s.rfind(prefixo, 0) == 0; }

// ---- reading a case file --------------------------------------------------------------------

class Leitor {
 public:
  explicit Leitor(const fs::path& arquivo) : arquivo_(arquivo), linhas_(LinhasDe(arquivo)) {}

  std::vector<TCaso> Casos() {
    std::vector<TCaso> casos;
    while (i_ < linhas_.size()) {
      const std::string& l = linhas_[i_];
      if (l.empty() || l[0] == '#') {
        ++i_;
        continue;
      }
      if (!Comeca(l, "case ")) Erro("expected \"case NAME\"");
      TCaso caso;
      caso.Nome = l.substr(5);
      caso.Arquivo = arquivo_;
      caso.LinhaArquivo = static_cast<int>(i_ + 1);
      ++i_;
      LeCorpo(caso);
      casos.push_back(std::move(caso));
    }
    return casos;
  }

 private:
  [[noreturn]] void Erro(const std::string& o_que) const {
    throw std::runtime_error(arquivo_.string() + ":" + std::to_string(i_ + 1) + ": " + o_que);
  }

  void LeCorpo(TCaso& caso) {
    while (i_ < linhas_.size() && !Comeca(linhas_[i_], "case ")) {
      const std::string l = linhas_[i_];
      if (l.empty() || l[0] == '#') {
        ++i_;
        continue;
      }
      const std::size_t espaco = l.find(' ');
      const std::string verbo = l.substr(0, espaco);
      const std::string resto = espaco == std::string::npos ? "" : l.substr(espaco + 1);
      ++i_;
      if (verbo == "export") caso.Exportacao = resto;
      else if (verbo == "run") caso.Formato = resto;
      else if (verbo == "orders") caso.Pedidos = resto;
      else if (verbo == "set") caso.Sets.push_back(resto);
      else if (verbo == "env") caso.Ambiente.push_back(Par(resto));
      else if (verbo == "show") caso.Mostrados.push_back(Par(resto));
      else if (verbo == "fails") caso.Falha = resto;
      else if (verbo == "load") Carrega(caso, resto);
      else if (verbo == "prints" && resto == "nothing") caso.NadaImpresso = true;
      else if (verbo == "sql") LeSql(caso.Sql, {}, "");
      else if (verbo == "loop") Repete(caso, resto);
      else if (verbo == "sheet") Cabecalho(caso, resto);
      else if (verbo == "probe") LeSondas(caso, resto);
      else if (verbo == "page") LePagina(caso);
      else {
        --i_;
        Erro("unknown directive " + verbo);
      }
    }
  }

  std::pair<std::string, std::string> Par(const std::string& s) {
    const std::size_t igual = s.find('=');
    if (igual == std::string::npos) Erro("expected NAME=VALUE");
    return {s.substr(0, igual), s.substr(igual + 1)};
  }

  // Statements up to a blank line (or the line fim), each with the values given.
  void LeSql(std::vector<std::string>& sql, const std::map<std::string, std::string>& valores, const std::string& fim) {
    while (i_ < linhas_.size()) {
      const std::string& l = linhas_[i_];
      if (fim.empty() ? l.empty() : l == fim) {
        ++i_;
        return;
      }
      ++i_;
      if (l[0] == '#') continue;
      sql.push_back(Substitui(l, valores));
    }
    if (!fim.empty()) Erro("no \"" + fim + "\"");
  }

  // "NAME FROM TO", then the statements up to "end loop"; or "NAME FROM TO load FILE ...": the
  // file's statements, for every value.
  void Repete(TCaso& caso, const std::string& resto) {
    std::istringstream p(resto);
    std::string nome, carga;
    int de = 0, ate = -1;
    if (!(p >> nome >> de >> ate)) Erro("expected \"loop NAME FROM TO\"");
    if (p >> carga) {
      if (carga != "load") Erro("expected \"loop NAME FROM TO [load FILE K=V ...]\"");
      std::string arquivo;
      std::getline(p >> std::ws, arquivo);
      for (int v = de; v <= ate; ++v) Carrega(caso, arquivo, {{nome, std::to_string(v)}});
      return;
    }
    std::vector<std::string> modelo;
    LeSql(modelo, {}, "end loop");
    for (int v = de; v <= ate; ++v)
      for (const std::string& m : modelo) caso.Sql.push_back(Substitui(m, {{nome, std::to_string(v)}}));
  }

  // "FILE K=V ...": the file's statements with {K} replaced by V (V in double quotes may hold
  // blanks); a line "default K=V" of the file gives K's value when the load gives none.
  void Carrega(TCaso& caso, const std::string& resto, std::map<std::string, std::string> valores = {}) {
    std::size_t i = 0;
    auto palavra = [&]() {
      while (i < resto.size() && resto[i] == ' ') ++i;
      std::string w;
      bool aspas = false;
      for (; i < resto.size() && (aspas || resto[i] != ' '); ++i) {
        if (resto[i] == '"') aspas = !aspas;
        else w += resto[i];
      }
      return w;
    };
    const std::string nome = palavra();
    for (std::string par = palavra(); !par.empty(); par = palavra()) {
      const auto [k, v] = Par(par);
      valores[k] = v;
    }
    const fs::path arquivo = arquivo_.parent_path() / (nome + ".sql");
    std::vector<std::string> linhas = LinhasDe(arquivo);
    for (const std::string& l : linhas)
      if (Comeca(l, "default ")) {
        const auto [k, v] = Par(l.substr(8));
        valores.insert({k, v});
      }
    static const std::regex kSemValor("\\{[a-z_]+\\}");
    for (const std::string& l : linhas) {
      if (l.empty() || l[0] == '#' || Comeca(l, "default ")) continue;
      const std::string s = Substitui(l, valores);
      if (std::regex_search(s, kSemValor)) Erro(arquivo.filename().string() + " leaves a value unset: " + s);
      caso.Sql.push_back(s);
    }
  }

  void Cabecalho(TCaso& caso, const std::string& resto) {
    static const std::regex kForma(R"((\S+) (\d+)/(\d+) (\d+)x(\d+) (\d+) (\d+))");
    std::smatch m;
    if (!std::regex_match(resto, m, kForma)) Erro("expected \"sheet COMP PAGE/COUNT LINESxCOLUMNS LPI CPI\"");
    caso.Cabecalhos.push_back({static_cast<int>(i_), m[1], std::stoi(m[2]),
                               m[2].str() + "/" + m[3].str() + " (" + m[4].str() + " lines x " + m[5].str() +
                                   " columns, " + m[6].str() + " lpi, " + m[7].str() + " cpi)"});
  }

  void LeSondas(TCaso& caso, const std::string& resto) {
    std::istringstream p(resto);
    TSondasPagina s;
    if (!(p >> s.Componente >> s.Pagina)) Erro("expected \"probe COMP PAGE\"");
    static const std::regex kMarca(R"((\d+) \{(.*)\})");
    static const std::regex kBranco(R"((\d+) (\d+) -(\d+))");
    static const std::regex kTexto(R"((\d+) (\d+)(?:>(\d+))? (.*?)(?: \[([a-z0-9+]+|S\d\dcpp)\])?)");
    while (i_ < linhas_.size() && !linhas_[i_].empty()) {
      const std::string& l = linhas_[i_];
      ++i_;
      if (l[0] == '#') continue;
      TSonda sonda;
      sonda.LinhaArquivo = static_cast<int>(i_);
      std::smatch m;
      if (std::regex_match(l, m, kMarca)) {
        sonda.Linha = std::stoi(m[1]);
        sonda.Texto = m[2];
        sonda.Marca = true;
      } else if (std::regex_match(l, m, kBranco)) {
        sonda.Linha = std::stoi(m[1]);
        sonda.Coluna = std::stoi(m[2]);
        sonda.Largura = -std::stoi(m[3]);
      } else if (std::regex_match(l, m, kTexto)) {
        sonda.Linha = std::stoi(m[1]);
        sonda.Coluna = std::stoi(m[2]);
        if (m[3].matched) sonda.Largura = std::stoi(m[3]);
        sonda.Texto = m[4];
        if (m[5].matched) sonda.Fonte = m[5];
      } else {
        --i_;
        Erro("expected \"LINE COL TEXT [FONT]\", \"LINE COL>WIDTH TEXT [FONT]\", \"LINE COL -WIDTH\" or \"LINE {FLAG}\"");
      }
      s.Sondas.push_back(std::move(sonda));
    }
    caso.Sondas.push_back(std::move(s));
  }

  void LePagina(TCaso& caso) {
    std::string pagina;
    while (i_ < linhas_.size() && linhas_[i_] != "end page") pagina += linhas_[i_++] + "\n";
    if (i_ == linhas_.size()) Erro("no \"end page\"");
    ++i_;
    caso.Pagina = pagina;
  }

  fs::path arquivo_;
  std::vector<std::string> linhas_;
  std::size_t i_ = 0;
};

// ---- reading a print's output ---------------------------------------------------------------

struct TLinhaSaida {
  std::vector<std::string> Celulas;
  std::string Marca;  // inside the braces
};

struct TPaginaSaida {
  std::string Componente;
  int Numero = 0;
  std::string Cabecalho;  // "1/2 (48 lines x ...)"
  std::vector<TLinhaSaida> Linhas;
};

struct TSaida {
  std::vector<TPaginaSaida> Paginas;
  std::vector<std::string> Resto;  // the lines after the pages
};

TLinhaSaida LeLinha(const std::string& l) {
  TLinhaSaida r;
  std::string texto = l;
  const std::size_t marca = l.rfind("  {");
  if (marca != std::string::npos && !l.empty() && l.back() == '}') {
    r.Marca = l.substr(marca + 3, l.size() - marca - 4);
    texto = l.substr(0, marca);
    while (!texto.empty() && texto.back() == ' ') texto.pop_back();
  }
  r.Celulas = Caracteres(texto);
  return r;
}

bool AbaixoDaPagina(const std::string& l) {
  return l.empty() || LeLinha(l).Marca.find("past length") != std::string::npos;
}

TSaida LeSaida(const std::string& saida) {
  static const std::regex kCabecalho(R"(--- (\S+) page (\d+)/(\d+) \((\d+) lines x \d+ columns, \d+ lpi, \d+ cpi\) ---)");
  std::vector<std::string> linhas = Divide(saida, '\n');
  if (!linhas.empty() && linhas.back().empty()) linhas.pop_back();
  TSaida r;
  std::size_t i = 0;
  std::smatch m;
  while (i < linhas.size() && std::regex_match(linhas[i], m, kCabecalho)) {
    TPaginaSaida p;
    p.Componente = m[1];
    p.Numero = std::stoi(m[2]);
    p.Cabecalho = linhas[i].substr(4 + p.Componente.size() + 6, linhas[i].size() - (4 + p.Componente.size() + 6) - 4);
    const int n = std::stoi(m[4]);
    ++i;
    for (int k = 0; k < n && i < linhas.size(); ++k) p.Linhas.push_back(LeLinha(linhas[i++]));
    // Lines below the page: up to the last one flagged so.
    std::size_t fim = i;
    for (std::size_t j = i; j < linhas.size() && AbaixoDaPagina(linhas[j]); ++j)
      if (!linhas[j].empty()) fim = j + 1;
    for (; i < fim; ++i) p.Linhas.push_back(LeLinha(linhas[i]));
    r.Paginas.push_back(std::move(p));
  }
  for (; i < linhas.size(); ++i) r.Resto.push_back(linhas[i]);
  return r;
}

// The font of each cell, from the marker's "9 comp17, 76 normal".
std::string FonteDaCelula(const std::string& marca, int coluna) {
  std::string fonte;
  const std::string fontes = marca.substr(0, marca.find(';'));
  if (fontes.empty() || !std::isdigit(static_cast<unsigned char>(fontes[0]))) return fonte;
  for (const std::string& parte : Divide(fontes, ',')) {
    std::istringstream p(parte);
    int c = 0;
    std::string nome;
    p >> c >> nome;
    if (c <= coluna) fonte = nome;
  }
  return fonte;
}

std::string Onde(const TCaso& caso, int linha) { return caso.Arquivo.filename().string() + ":" + std::to_string(linha); }

void Sondas(const TCaso& caso, const TSaida& saida, std::vector<std::string>& falhas) {
  auto pagina = [&](const std::string& componente, int numero) -> const TPaginaSaida* {
    for (const TPaginaSaida& p : saida.Paginas)
      if (p.Componente == componente && p.Numero == numero) return &p;
    return nullptr;
  };
  for (const TCabecalho& c : caso.Cabecalhos) {
    const TPaginaSaida* p = pagina(c.Componente, c.Pagina);
    if (p == nullptr) falhas.push_back(Onde(caso, c.LinhaArquivo) + ": no page " + std::to_string(c.Pagina) + " of " + c.Componente);
    else if (p->Cabecalho != c.Esperado)
      falhas.push_back(Onde(caso, c.LinhaArquivo) + ": " + c.Componente + " page is \"" + p->Cabecalho + "\", not \"" + c.Esperado + "\"");
  }
  for (const TSondasPagina& s : caso.Sondas) {
    const TPaginaSaida* p = pagina(s.Componente, s.Pagina);
    for (const TSonda& sonda : s.Sondas) {
      const std::string onde = Onde(caso, sonda.LinhaArquivo) + ": ";
      if (p == nullptr) {
        falhas.push_back(onde + "no page " + std::to_string(s.Pagina) + " of " + s.Componente);
        break;
      }
      const TLinhaSaida vazia;
      const TLinhaSaida& linha = sonda.Linha >= 1 && sonda.Linha <= static_cast<int>(p->Linhas.size())
                                     ? p->Linhas[static_cast<std::size_t>(sonda.Linha - 1)]
                                     : vazia;
      if (sonda.Marca) {
        if (linha.Marca.find(sonda.Texto) == std::string::npos)
          falhas.push_back(onde + "line " + std::to_string(sonda.Linha) + " is not marked \"" + sonda.Texto + "\" but {" +
                           linha.Marca + "}");
        continue;
      }
      // A right-aligned text takes the field's last cells; its blanks in front are written by
      // no one (an impact printer's blank strikes nothing), so they are not checked.
      std::vector<std::string> esperado;
      int coluna = sonda.Coluna;
      if (sonda.Largura < 0) {
        esperado.assign(static_cast<std::size_t>(-sonda.Largura), " ");
      } else {
        esperado = Caracteres(sonda.Texto);
        if (sonda.Largura > static_cast<int>(esperado.size())) coluna += sonda.Largura - static_cast<int>(esperado.size());
      }
      std::string visto, fontes_erradas;
      for (std::size_t k = 0; k < esperado.size(); ++k) {
        const std::size_t i = static_cast<std::size_t>(coluna - 1) + k;
        const std::string c = i < linha.Celulas.size() ? linha.Celulas[i] : " ";
        visto += c;
        if (!sonda.Fonte.empty() && esperado[k] != " ") {
          const std::string f = FonteDaCelula(linha.Marca, static_cast<int>(i + 1));
          if (f != sonda.Fonte && fontes_erradas.empty())
            fontes_erradas = "column " + std::to_string(i + 1) + " is in " + (f.empty() ? "no font" : f);
        }
      }
      std::string quer;
      for (const std::string& c : esperado) quer += c;
      if (visto != quer)
        falhas.push_back(onde + "line " + std::to_string(sonda.Linha) + " column " + std::to_string(coluna) +
                         " holds \"" + visto + "\", not \"" + quer + "\"");
      else if (!fontes_erradas.empty())
        falhas.push_back(onde + "line " + std::to_string(sonda.Linha) + ": " + fontes_erradas + ", not " + sonda.Fonte);
    }
  }
}

void ReescrevePagina(const TCaso& caso, const std::string& pagina) {
  std::vector<std::string> linhas = LinhasDe(caso.Arquivo);
  std::size_t inicio = 0;
  while (inicio < linhas.size() && linhas[inicio] != "case " + caso.Nome) ++inicio;
  if (inicio == linhas.size()) throw std::runtime_error(caso.Arquivo.string() + ": no case " + caso.Nome);
  std::size_t fim = inicio + 1;
  while (fim < linhas.size() && !Comeca(linhas[fim], "case ")) ++fim;
  std::size_t de = fim, ate = fim;
  for (std::size_t j = inicio + 1; j < fim; ++j)
    if (linhas[j] == "page") {
      de = j;
      ate = j;
      while (ate < fim && linhas[ate] != "end page") ++ate;
      break;
    }
  std::vector<std::string> bloco{"page"};
  for (const std::string& l : Divide(pagina.substr(0, pagina.empty() ? 0 : pagina.size() - 1), '\n')) bloco.push_back(l);
  if (pagina.empty()) bloco.pop_back(), bloco.push_back("page");
  bloco.push_back("end page");
  if (de == fim) {
    // A new block at the case's end, after its last line, with a blank line before the next.
    while (de > inicio + 1 && linhas[de - 1].empty()) --de;
    ate = de;
    bloco.insert(bloco.begin(), "");
    if (fim < linhas.size()) bloco.push_back("");
    linhas.erase(linhas.begin() + static_cast<std::ptrdiff_t>(de), linhas.begin() + static_cast<std::ptrdiff_t>(fim));
  } else {
    linhas.erase(linhas.begin() + static_cast<std::ptrdiff_t>(de), linhas.begin() + static_cast<std::ptrdiff_t>(ate + 1));
  }
  linhas.insert(linhas.begin() + static_cast<std::ptrdiff_t>(de), bloco.begin(), bloco.end());
  std::ofstream out(caso.Arquivo, std::ios::binary | std::ios::trunc);
  for (const std::string& l : linhas) out << l << '\n';
}

}  // namespace

std::vector<TCaso> LeCasos(const fs::path& arquivo) { return Leitor(arquivo).Casos(); }

std::pair<std::string, int> Executa(const std::vector<std::string>& argumentos) {
  std::string comando;
  for (const std::string& a : argumentos) {
    std::string aspas = "'";
    for (char c : a) aspas += c == '\'' ? std::string("'\\''") : std::string(1, c);
    comando += aspas + "' ";
  }
  comando += "2>&1";
  FILE* f = popen(comando.c_str(), "r");
  if (f == nullptr) return {"popen failed", -1};
  std::string saida;
  char buf[4096];
  std::size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) saida.append(buf, n);
  const int status = pclose(f);
  return {saida, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

std::vector<TCaso> LeCasosDaPasta(const fs::path& pasta) {
  std::vector<fs::path> arquivos;
  for (const auto& e : fs::directory_iterator(pasta))
    if (e.path().extension() == ".test") arquivos.push_back(e.path());
  std::sort(arquivos.begin(), arquivos.end());
  std::vector<TCaso> r;
  for (const fs::path& a : arquivos)
    for (TCaso& c : LeCasos(a)) r.push_back(std::move(c));
  return r;
}

TResultado Verifica(const TCaso& caso, const std::string& saida, bool atualiza) {
  TResultado r;
  const TSaida lida = LeSaida(saida);
  const std::string onde = Onde(caso, caso.LinhaArquivo) + ": ";
  std::string falha;
  for (const std::string& l : lida.Resto)
    if (Comeca(l, "failure: ") || Comeca(l, "printer failure: ")) falha += (falha.empty() ? "" : "\n") + l;
  if (caso.Falha) {
    if (falha.find(*caso.Falha) == std::string::npos)
      r.Falhas.push_back(onde + "the print should fail with \"" + *caso.Falha + "\"; it ended with \"" + falha + "\"");
  } else if (!falha.empty()) {
    r.Falhas.push_back(onde + "the print failed: " + falha);
  }
  if (caso.NadaImpresso && !lida.Paginas.empty())
    r.Falhas.push_back(onde + "the print should print nothing; it printed " + std::to_string(lida.Paginas.size()) + " pages");
  for (const auto& [nome, valor] : caso.Mostrados)
    if (std::find(lida.Resto.begin(), lida.Resto.end(), nome + ": " + valor) == lida.Resto.end())
      r.Falhas.push_back(onde + "the screen should show " + nome + ": " + valor);
  Sondas(caso, lida, r.Falhas);
  const std::string& pagina = saida;
  if (atualiza) {
    if (!r.Falhas.empty()) {
      r.Falhas.push_back(onde + "the probes fail: the expected page is left as it is");
      return r;
    }
    if (!caso.Pagina || *caso.Pagina != pagina) {
      ReescrevePagina(caso, pagina);
      r.Reescrito = true;
    }
    return r;
  }
  if (!caso.Pagina) r.Falhas.push_back(onde + "no expected page (ORV_UPDATE_GOLDEN=1 writes it once the probes hold)");
  else if (*caso.Pagina != pagina) r.Falhas.push_back(onde + "the page differs from the expected one:\n" + pagina);
  return r;
}

}  // namespace orv::printing::teste
