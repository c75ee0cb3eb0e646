#include "services/U_CEP.h"

#include "framework/C_Single_Form5.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_RotinasGerais.h"
#include "platform/data/transaction.h"
#include "platform/rtl/format.h"

namespace orv::services {

using namespace orv::ui;

std::string FormataCEP(const std::string& cep) {
  if (cep.size() < 6) return cep;
  return cep.substr(0, 5) + "-" + cep.substr(5);
}

TF_CEP::TF_CEP(TComponent* owner) : TFilter(owner) {
  SetName("F_CEP");
  Caption = "Pesquisa CEP";
  auto rotulo = [this](const char* nome, const char* texto) {
    TLabel* l = Create<TLabel>(this, nome, this);
    l->Caption = texto;
    return l;
  };
  auto edit = [this](const char* nome) {
    TEdit* e = Create<TEdit>(this, nome, this);
    e->CharCase = ecUpperCase;
    return e;
  };
  Label1 = rotulo("Label1", "UF");
  edtUf = edit("edtUf");
  Label2 = rotulo("Label2", "Município");
  edtMunic = edit("edtMunic");
  Label3 = rotulo("Label3", "Endereço");
  edtEnd = edit("edtEnd");
  Label4 = rotulo("Label4", "Bairro");
  edtBairro = edit("edtBairro");
  Label5 = rotulo("Label5", "Limitar ao máximo");
  spnLimite = Create<TSpinEdit>(this, "spnLimite", this);
  spnLimite->SetValue(30);
  Label6 = rotulo("Label6", "Resultados");
  B_Localiza = framework::BotaoBarra(this, "B_Localiza", ToolBar1, "&Localizar", "");

  CDS = Create<data::TClientDataSet>(this, "CDS");
  CDS->FieldDefs().Add("Cep", data::ftString, 20);
  CDS->FieldDefs().Add("Endereco", data::ftString, 100);
  CDS->FieldDefs().Add("Bairro", data::ftString, 100);
  CDS->FieldDefs().Add("Municipio", data::ftString, 100);
  CDS->FieldDefs().Add("Uf", data::ftString, 20);
  DS = Create<data::TDataSource>(this, "DS");
  DS->SetDataSet(CDS);
  cxGrid1 = Create<TcxGrid>(this, "cxGrid1", this);
  cxGrid1DBTableView1 = cxGrid1->CreateView<TcxGridDBTableView>("cxGrid1DBTableView1");
  cxGrid1DBTableView1->DataController().SetDataSource(DS);
  cxGrid1DBTableView1->OptionsView.GroupByBox = false;
  cxGrid1DBTableView1->OptionsData.Editing = false;
  for (const auto& [campo, titulo] : {std::pair{"Cep", "CEP"}, std::pair{"Endereco", "Endereco"},
                                      std::pair{"Bairro", "Bairro"}, std::pair{"Municipio", "Municipio"},
                                      std::pair{"Uf", "UF"}}) {
    TcxGridDBColumn* c = cxGrid1DBTableView1->CreateColumn(std::string("cxGrid1DBTableView1") + campo);
    c->Caption = titulo;
    c->DataBinding.FieldName = campo;
    c->Options.Editing = false;
  }
  cxGrid1->AddLevel(cxGrid1DBTableView1, "cxGrid1Level1");
  PopupMenu1 = Create<TPopupMenu>(this, "PopupMenu1");
  Pesquisar1 = framework::ItemMenu(this, PopupMenu1, "Pesquisar1", "&Localizar", "F3");
  OK1 = framework::ItemMenu(this, PopupMenu1, "OK1", "OK", "Enter");
  Cancela1 = framework::ItemMenu(this, PopupMenu1, "Cancela1", "Cancela", "Esc");
  cxGrid1->SetPopupMenu(PopupMenu1);

  Q_Cidade = framework::CriaConsulta(this, "Q_Cidade",
                                     "select id_cidade from torva_fin.cidade where uf = :uf and descricao = :descricao");
  Q_CEP = framework::CriaConsulta(this, "Q_CEP", "select cep from torva_fin.cep where cep = :cep");

  B_Localiza->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
  B_OK->OnClick = [this](TObject* s) { B_OKClick(s); };
  B_Cancela->OnClick = [this](TObject* s) { B_CancelaClick(s); };
  cxGrid1DBTableView1->OnDblClick = [this](TObject* s) { cxGrid1DBTableView1DblClick(s); };
  Pesquisar1->OnClick = [this](TObject* s) { Pesquisar1Click(s); };
  OK1->OnClick = [this](TObject* s) { OK1Click(s); };
  Cancela1->OnClick = [this](TObject* s) { Cancela1Click(s); };
}

void TF_CEP::Inicializa() { Dados = TDadosCEP{}; }

int TF_CEP::Consulta(const std::string& pCEP) {
  if (pCEP.size() != 9 || pCEP.find('-') != 5) return -1;
  Inicializa();
  try {
    const std::string digitos = pCEP.substr(0, 5) + pCEP.substr(6);
    std::unique_ptr<ISDMCep> servico = GetISDMCep(false, Endereco);
    CepStructArray r = servico->ConsultaCep(CepHashAut(), digitos, CepInfo());
    if (r.empty()) return -1;
    const CepStruct& c = *r.front();
    Dados.CodigoMunicipio = c.Fcod_munic;
    Dados.CEP = FormataCEP(c.Fcep);
    Dados.Endereco = c.Fendereco;
    Dados.UF = c.Fuf;
    Dados.Municipio = c.Fnome_munic;
    Dados.Bairro = c.Fbairro;
    SincronizaTabelas();
    return 0;
  } catch (const std::exception&) {
    return 9;
  }
}

void TF_CEP::SincronizaTabelas() {
  data::Transaction t(*framework::DataModule_Library->Database1);
  Q_Cidade->Close();
  Q_Cidade->ParamByName("uf").SetAsString(Dados.UF);
  Q_Cidade->ParamByName("descricao").SetAsString(Dados.Municipio);
  Q_Cidade->Open();
  if (!Q_Cidade->IsEmpty()) {
    Dados.IDCidade = Q_Cidade->FieldByName("id_cidade").AsFloat();
  } else {
    const double ibge = rtl::StrToFloat(rtl::Trim(Dados.CodigoMunicipio), rtl::FormatSettings{});
    Dados.IDCidade = framework::ProximoSequencial("TORVA_FIN.SQ_CIDADE");
    auto q = framework::DataModule_Library->NovaQuery();
    q->SQL().Add("insert into torva_fin.cidade (id_cidade, codigo, descricao, uf, codigo_municipio_ibge)");
    q->SQL().Add("values (:id_cidade, :codigo, :descricao, :uf, :codigo_municipio_ibge)");
    q->ParamByName("id_cidade").SetAsFloat(Dados.IDCidade);
    q->ParamByName("codigo").SetAsFloat(Dados.IDCidade);
    q->ParamByName("descricao").SetAsString(Dados.Municipio);
    q->ParamByName("uf").SetAsString(Dados.UF);
    q->ParamByName("codigo_municipio_ibge").SetAsFloat(ibge);
    q->ExecSQL();
  }
  Q_Cidade->Close();
  Q_CEP->Close();
  Q_CEP->ParamByName("cep").SetAsString(Dados.CEP);
  Q_CEP->Open();
  const bool existe = !Q_CEP->IsEmpty();
  Q_CEP->Close();
  if (!existe) {
    auto q = framework::DataModule_Library->NovaQuery();
    q->SQL().Add("insert into torva_fin.cep (cep, logradouro, codigo_cidade, bairro)");
    q->SQL().Add("values (:cep, :logradouro, :codigo_cidade, :bairro)");
    q->ParamByName("cep").SetAsString(Dados.CEP);
    q->ParamByName("logradouro").SetAsString(Dados.Endereco);
    q->ParamByName("codigo_cidade").SetAsFloat(Dados.IDCidade);
    q->ParamByName("bairro").SetAsString(Dados.Bairro);
    q->ExecSQL();
  }
  t.Commit();
}

int TF_CEP::Pesquisa() {
  if (ShowModal() != mrOk) return -2;
  if (!CDS->Active() || CDS->IsEmpty()) return -1;
  return Consulta(CDS->FieldByName("Cep").AsString());
}

void TF_CEP::B_LocalizaClick(TObject*) {
  std::unique_ptr<ISDMCep> servico = GetISDMCep(false, Endereco);
  CepStructArray r = servico->ConsultaEndereco(CepHashAut(), edtEnd->Text(), edtBairro->Text(), edtMunic->Text(),
                                               edtUf->Text(), spnLimite->Value(), CepInfo());
  if (CDS->Active()) CDS->Close();
  CDS->CreateDataSet();
  for (const auto& c : r) {
    CDS->Append();
    CDS->FieldByName("Cep").SetAsString(FormataCEP(c->Fcep));
    CDS->FieldByName("Endereco").SetAsString(c->Fendereco);
    CDS->FieldByName("Bairro").SetAsString(c->Fbairro);
    CDS->FieldByName("Municipio").SetAsString(c->Fnome_munic);
    CDS->FieldByName("Uf").SetAsString(c->Fuf);
    CDS->Post();
  }
  CDS->First();
  if (cxGrid1->CanFocus()) cxGrid1->SetFocus();
}

void TF_CEP::B_OKClick(TObject*) { ModalResult = mrOk; }
void TF_CEP::B_CancelaClick(TObject*) { ModalResult = mrCancel; }
void TF_CEP::cxGrid1DBTableView1DblClick(TObject*) { B_OK->Click(); }
void TF_CEP::Pesquisar1Click(TObject*) { B_Localiza->Click(); }
void TF_CEP::OK1Click(TObject*) { B_OK->Click(); }
void TF_CEP::Cancela1Click(TObject*) { B_Cancela->Click(); }

}  // namespace orv::services
