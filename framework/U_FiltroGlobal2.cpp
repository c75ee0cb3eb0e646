#include "framework/U_FiltroGlobal2.h"

#include "framework/U_PesquisaGlobal5.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/ui/dialogs.h"

namespace orv::framework {

using namespace orv::ui;

namespace {
// The class library's "no" cursor, shown over a value that may not be typed.
constexpr TCursor crNo = -18;
}  // namespace

namespace filtro {

const rtl::TStringList& SQLCriterios() {
  static const rtl::TStringList sql = [] {
    rtl::TStringList lines;
    lines.Add("select  rpad(' ',2) conector, ");
    lines.Add("           rpad(' ',30) campo,");
    lines.Add("           rpad(' ',15) operador,");
    lines.Add("           rpad(' ',40) valor1,");
    lines.Add("           rpad(' ',40) valor2");
    lines.Add("    from dual");
    lines.Add("where 1 = 0");
    return lines;
  }();
  return sql;
}

void ComentaAtualizacao(data::TUpdateSQL& update) {
  update.ModifySQL.SetText("/* inserido para permitir alterar */");
  update.InsertSQL.SetText("/* inserido para permitir inserir */");
  update.DeleteSQL.SetText("/* inserido para permitir excluir */");
}

namespace {

struct Operador {
  const char* nome;
  const char* sql;
};
constexpr Operador kOperadores[] = {
    {"ENTRE", "BETWEEN"}, {"INICIADO", "LIKE"},   {"FINALIZADO", "LIKE"}, {"CONTENDO", "LIKE"},
    {"IGUAL", "="},       {"MAIOR", ">"},         {"MAIOR IGUAL", ">="},  {"MENOR", "<"},
    {"MENOR IGUAL", "<="}, {"DIFERENTE", "<>"},   {"NULO", "IS NULL"},    {"DENTRO", "IN"},
};

const char* OperadorSQL(const std::string& nome) {
  for (const auto& op : kOperadores)
    if (nome == op.nome) return op.sql;
  return nullptr;
}

// Binds the criteria's values under names that no list parameter uses.
class Binds {
 public:
  Binds(data::TParams& out, const data::TParams& lista) : out_(out), lista_(lista) {}

  // Binds value as the column's type wants it; false for a date column and a text that is
  // no date.
  bool Liga(const data::TField& coluna, const std::string& value, std::string& bind) {
    std::string name;
    do name = "Filtro" + std::to_string(++n_);
    while (lista_.FindParam(name) != nullptr);
    auto& param = out_.CreateParam(data::ftUnknown, name, data::ptInput);
    if (data::IsDateType(coluna.DataType())) {
      rtl::TDateTime date = 0;
      if (!rtl::TryStrToDate(value, date)) return false;
      param.SetAsDateTime(date);
    } else {
      param.SetAsString(value);
    }
    bind = ":" + name;
    return true;
  }

 private:
  data::TParams& out_;
  const data::TParams& lista_;
  int n_ = 0;
};

const data::TField* ColunaDaLista(const data::TDataSet& lista, const std::string& campo) {
  const data::TField* field = lista.FindField(rtl::Trim(campo));
  return field != nullptr && field->FieldKind == data::fkData ? field : nullptr;
}

}  // namespace

Montagem Monta(const rtl::TStringList& sql, const data::TDataSet& lista, const data::TParams& parametros,
               const std::vector<Criterio>& criterios) {
  Montagem m;
  m.W = sql;
  int w = pesquisa::UltimaLinha(m.W, pesquisa::kMarcaWhere);
  const int o = pesquisa::UltimaLinha(m.W, pesquisa::kMarcaOrderBy);
  // A marker on the first line does not count.
  if (o > 0) {
    for (int i = o; i < m.W.Count(); ++i) m.R.Add(m.W[i]);
    while (m.W.Count() > o) m.W.Delete(o);
  }
  if (w > 0)
    while (m.W.Count() > w) m.W.Delete(w);

  Binds binds(m.binds, parametros);
  bool primeiro = true;
  for (const auto& c : criterios) {
    const data::TField* coluna = ColunaDaLista(lista, c.Campo);
    const std::string operador = rtl::Trim(c.Operador);
    const char* op = OperadorSQL(operador);
    if (coluna == nullptr || op == nullptr) {
      m.falha = Falha::CriterioInvalido;
      return m;
    }
    std::string conector;
    if (!primeiro) {
      const std::string k = rtl::Trim(c.Conector);
      if (k == "E") conector = "AND";
      else if (k == "OU") conector = "OR";
      else {
        m.falha = Falha::CriterioInvalido;
        return m;
      }
    }
    const std::string v = rtl::Trim(c.Valor1);
    std::string valor;
    bool ok = true;
    if (operador == "NULO") {
    } else if (operador == "DENTRO") {
      valor = "(";
      std::string::size_type start = 0;
      for (;;) {
        const auto comma = c.Valor1.find(',', start);
        std::string bind;
        ok = ok && binds.Liga(*coluna, rtl::Trim(c.Valor1.substr(start, comma - start)), bind);
        valor += (start == 0 ? "" : ", ") + bind;
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      valor += ")";
    } else if (operador == "ENTRE") {
      std::string a, b;
      ok = binds.Liga(*coluna, v, a) && binds.Liga(*coluna, rtl::Trim(c.Valor2), b);
      valor = a + " AND " + b;
    } else {
      std::string padrao = v;
      if (operador == "INICIADO") padrao = v + "%";
      else if (operador == "FINALIZADO") padrao = "%" + v;
      else if (operador == "CONTENDO") padrao = "%" + v + "%";
      ok = binds.Liga(*coluna, padrao, valor);
    }
    if (!ok) {
      m.falha = Falha::DataInvalida;
      return m;
    }
    if (primeiro) {
      m.W.Add(std::string(pesquisa::kMarcaWhere));
      m.W.Add("WHERE ");
    }
    std::string line = conector + "  " + pesquisa::Identificador(coluna->FieldName) + " " + op;
    if (!valor.empty()) line += " " + valor;
    m.W.Add(line);
    primeiro = false;
  }
  return m;
}

}  // namespace filtro

TF_FiltroGlobal2::TF_FiltroGlobal2(TComponent* owner) : TForm(owner) {
  SetName("F_FiltroGlobal2");
  const auto barra = pesquisa::MontaDialogo(*this, "Filtro");
  Panel_ToolBar = barra.barra;
  B_OK = barra.ok;
  B_Cancela = barra.cancela;
  Label1 = Create<TLabel>(this, "Label1", this);
  Label1->Caption = "Critério de Seleção";
  Label2 = Create<TLabel>(this, "Label2", this);
  Label2->Caption = "Campo";
  Label3 = Create<TLabel>(this, "Label3", this);
  Label3->Caption = "Operador";
  Label4 = Create<TLabel>(this, "Label4", this);
  Label4->Caption = "Valor";
  DBCtrlGrid1 = Create<TDBCtrlGrid>(this, "DBCtrlGrid1", this);
  DBCtrlGrid1->RowCount = 8;
  DBComboBox3 = Create<TDBComboBox>(this, "DBComboBox3", DBCtrlGrid1);
  DBComboBox3->Items.Add("E");
  DBComboBox3->Items.Add("OU");
  DBComboBox1 = Create<TDBComboBox>(this, "DBComboBox1", DBCtrlGrid1);
  DBComboBox2 = Create<TDBComboBox>(this, "DBComboBox2", DBCtrlGrid1);
  for (const char* op : {"CONTENDO", "DENTRO", "DIFERENTE", "ENTRE", "FINALIZADO", "IGUAL", "INICIADO", "MAIOR",
                         "MAIOR IGUAL", "MENOR", "MENOR IGUAL", "NULO"})
    DBComboBox2->Items.Add(op);
  DBEdit1 = Create<TDBEdit>(this, "DBEdit1", DBCtrlGrid1);
  DBEdit2 = Create<TDBEdit>(this, "DBEdit2", DBCtrlGrid1);
  // The criteria row's columns hold 2, 30, 15 and 40 characters (SQLCriterios): the boxes take
  // no more.
  DBComboBox3->MaxLength = 2;
  DBComboBox1->MaxLength = 30;
  DBComboBox2->MaxLength = 15;
  DBEdit1->MaxLength = 40;
  DBEdit2->MaxLength = 40;
  DBNavigator1 = Create<TDBNavigator>(this, "DBNavigator1", this);
  DBNavigator1->VisibleButtons = {nbInsert, nbDelete};
  DBNavigator1->ConfirmDelete = false;

  Upd_Criterio = std::make_unique<data::TUpdateSQL>();
  Upd_Criterio->SetName("Upd_Criterio");
  filtro::ComentaAtualizacao(*Upd_Criterio);
  Q_Criterio = std::make_unique<data::TQuery>();
  Q_Criterio->SetName("Q_Criterio");
  Q_Criterio->DatabaseName = "Data_Base";
  Q_Criterio->SetCachedUpdates(true);
  Q_Criterio->SetUpdateObject(Upd_Criterio.get());
  Q_Criterio->SQL() = filtro::SQLCriterios();
  Q_Criterio->AfterInsert = [this](data::TDataSet& d) { Q_CriterioAfterInsert(d); };
  DS_Criterio = std::make_unique<data::TDataSource>();
  DS_Criterio->SetName("DS_Criterio");
  DS_Criterio->SetDataSet(Q_Criterio.get());
  const std::pair<TDBComboBox*, const char*> caixas[] = {
      {DBComboBox3, "CONECTOR"}, {DBComboBox1, "CAMPO"}, {DBComboBox2, "OPERADOR"}};
  for (auto [caixa, campo] : caixas) {
    caixa->SetDataSource(DS_Criterio.get());
    caixa->SetDataField(campo);
  }
  DBEdit1->SetDataSource(DS_Criterio.get());
  DBEdit1->SetDataField("VALOR1");
  DBEdit2->SetDataSource(DS_Criterio.get());
  DBEdit2->SetDataField("VALOR2");
  DBNavigator1->SetDataSource(DS_Criterio.get());
  DBCtrlGrid1->SetDataSource(DS_Criterio.get());
  QryTeste = std::make_unique<data::TQuery>();
  QryTeste->SetName("QryTeste");
  QryTeste->DatabaseName = "Data_Base";

  B_OK->OnClick = [this](TObject* s) { B_OK1Click(s); };
  B_Cancela->OnClick = [this](TObject* s) { B_Cancela1Click(s); };
  DBComboBox2->OnChange = [this](TObject* s) { DBComboBox2Change(s); };
  DBEdit1->OnClick = [this](TObject* s) { DBEdit1Click(s); };
  DBEdit2->OnClick = [this](TObject* s) { DBEdit2Click(s); };
  DBEdit2->OnDblClick = [this](TObject* s) { DBEdit2Click(s); };
  DBEdit2->OnEnter = [this](TObject* s) { DBEdit2Click(s); };
}

TF_FiltroGlobal2::~TF_FiltroGlobal2() {
  DS_Criterio.reset();
  Q_Criterio.reset();
  QryTeste.reset();
}

void TF_FiltroGlobal2::AbreCriterios() {
  Q_Criterio->SetSession(Session);
  if (!Q_Criterio->Active()) Q_Criterio->Open();
}

std::vector<filtro::Criterio> TF_FiltroGlobal2::Criterios() {
  std::vector<filtro::Criterio> rows;
  Q_Criterio->CheckBrowseMode();
  Q_Criterio->First();
  while (!Q_Criterio->Eof()) {
    rows.push_back({Q_Criterio->FieldByName("CONECTOR").AsString(), Q_Criterio->FieldByName("CAMPO").AsString(),
                    Q_Criterio->FieldByName("OPERADOR").AsString(), Q_Criterio->FieldByName("VALOR1").AsString(),
                    Q_Criterio->FieldByName("VALOR2").AsString()});
    Q_Criterio->Next();
  }
  return rows;
}

void TF_FiltroGlobal2::Filtro(data::TQuery& MTable) {
  AbreCriterios();
  DBComboBox1->Items.Clear();
  for (int i = 0; i < MTable.FieldCount(); ++i) DBComboBox1->Items.Add(MTable.Fields(i).FieldName);
  CampoDefault = MTable.FieldCount() > 0 ? MTable.Fields(0).FieldName : std::string();
  ParametersValues = MTable.Params();
  struct Limpa {
    data::TParams& p;
    ~Limpa() { p.Clear(); }
  } limpa{ParametersValues};

  Q_Criterio->First();
  OK = false;
  ModalResult = mrNone;
  if (ShowModal() != mrOk) return;

  auto m = filtro::Monta(MTable.SQL(), MTable, ParametersValues, Criterios());
  if (m.falha == filtro::Falha::DataInvalida) {
    MessageDlg("Data Inválida!\r\nFormato válido : DD/MM/AAAA", mtError, {mbOK});
    return;
  }
  bool prova = false;
  if (m.falha == filtro::Falha::Nenhuma) {
    QryTeste->Close();
    QryTeste->SetSession(Session);
    rtl::TStringList teste = m.W;
    teste.Add(Q_Criterio->IsEmpty() ? "WHERE 1 = 0" : "AND 1 = 0");
    QryTeste->SQL() = teste;
    QryTeste->Params().AssignValues(ParametersValues);
    QryTeste->Params().AssignValues(m.binds);
    try {
      QryTeste->Open();
      prova = true;
    } catch (const std::exception&) {
    }
    QryTeste->Close();
  }
  if (!prova) {
    MessageDlg("Erro no Critério de Seleção!", mtError, {mbOK});
    return;
  }
  rtl::TStringList sql = m.W;
  sql.AddStrings(m.R);
  MTable.Close();
  MTable.SQL() = sql;
  MTable.Params().AssignValues(ParametersValues);
  MTable.Params().AssignValues(m.binds);
  MTable.Open();
  OK = true;
}

void TF_FiltroGlobal2::B_OK1Click(TObject*) { ModalResult = mrOk; }

void TF_FiltroGlobal2::B_Cancela1Click(TObject*) { ModalResult = mrCancel; }

void TF_FiltroGlobal2::Q_CriterioAfterInsert(data::TDataSet& d) {
  d.FieldByName("CONECTOR").SetAsString("E");
  d.FieldByName("OPERADOR").SetAsString("IGUAL");
  if (DBComboBox1->ItemIndex() < 0) d.FieldByName("CAMPO").SetAsString(CampoDefault);
}

void TF_FiltroGlobal2::DBComboBox2Change(TObject*) {
  const std::string op = DBComboBox2->Text();
  if (!Q_Criterio->Active() || Q_Criterio->IsEmpty()) return;
  if (Q_Criterio->State() == data::dsBrowse) Q_Criterio->Edit();
  Q_Criterio->FieldByName("OPERADOR").SetAsString(op);
  if (op == "NULO") Q_Criterio->FieldByName("VALOR1").Clear();
  if (op != "ENTRE") Q_Criterio->FieldByName("VALOR2").Clear();
  DBEdit1Click(nullptr);
  DBEdit2Click(nullptr);
}

void TF_FiltroGlobal2::DBEdit1Click(TObject*) {
  const bool editavel = rtl::Trim(Q_Criterio->FieldByName("OPERADOR").AsString()) != "NULO";
  DBEdit1->ReadOnly = !editavel;
  DBEdit1->Cursor = editavel ? crIBeam : crNo;
}

void TF_FiltroGlobal2::DBEdit2Click(TObject*) {
  const bool editavel = rtl::Trim(Q_Criterio->FieldByName("OPERADOR").AsString()) == "ENTRE";
  DBEdit2->ReadOnly = !editavel;
  DBEdit2->Cursor = editavel ? crIBeam : crNo;
}

}  // namespace orv::framework
