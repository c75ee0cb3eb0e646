#pragma once
// The field map of an outside payment-slip registration interface: for each JSON key of that
// interface, the dataset column that fills it and the value's JSON type. Five lists, built
// when the library loads (CarregaMapas) and freed when it unloads (LiberaMapas); no code
// of the library reads them.

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orv::services {

enum class TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };
using enum TJSONTipoCampo;

class TDeDadosParaJSON {
 public:
  TDeDadosParaJSON(std::string ANomeColunaDataSet, std::string ANomeColunaAPI, TJSONTipoCampo ATipoDoCampoJSon)
      : FNomeColunaDataSet(std::move(ANomeColunaDataSet)),
        FNomeColunaAPI(std::move(ANomeColunaAPI)),
        FTipoDoCampoJSON(ATipoDoCampoJSon) {}
  const std::string& NomeColunaDataSet() const { return FNomeColunaDataSet; }
  void SetNomeColunaDataSet(std::string v) { FNomeColunaDataSet = std::move(v); }
  const std::string& NomeColunaAPI() const { return FNomeColunaAPI; }
  void SetNomeColunaAPI(std::string v) { FNomeColunaAPI = std::move(v); }
  TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
  void SetTipoDoCampoJSON(TJSONTipoCampo v) { FTipoDoCampoJSON = v; }

 private:
  std::string FNomeColunaDataSet;
  std::string FNomeColunaAPI;
  TJSONTipoCampo FTipoDoCampoJSON;
};

// A list of names, each with its entry attached and owned: unsorted, in insertion order,
// duplicates allowed.
class TListaMapa {
 public:
  void AddObject(std::string nome, std::unique_ptr<TDeDadosParaJSON> entrada) {
    itens_.emplace_back(std::move(nome), std::move(entrada));
  }
  int Count() const { return static_cast<int>(itens_.size()); }
  const std::string& Strings(int i) const { return itens_.at(static_cast<std::size_t>(i)).first; }
  const TDeDadosParaJSON& Objects(int i) const { return *itens_.at(static_cast<std::size_t>(i)).second; }

 private:
  std::vector<std::pair<std::string, std::unique_ptr<TDeDadosParaJSON>>> itens_;
};

// The library's lists; null before load and after unload.
extern TListaMapa* MapaTitulo;
extern TListaMapa* MapaImpressao;
extern TListaMapa* MapaCedente;
extern TListaMapa* MapaConta;
extern TListaMapa* MapaConvenio;

void CarregaMapas();
void LiberaMapas();

}  // namespace orv::services
