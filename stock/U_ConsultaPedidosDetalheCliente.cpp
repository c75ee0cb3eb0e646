#include "stock/U_ConsultaPedidosDetalheCliente.h"

#include "framework/U_DataModule_Library.h"
#include "stock/ConsultaEstoque.h"

namespace orv::stock {

TF_ConsultaPedidosDetalheCliente* F_ConsultaPedidosDetalheCliente = nullptr;

using namespace orv::ui;

TF_ConsultaPedidosDetalheCliente::TF_ConsultaPedidosDetalheCliente(TComponent* owner) : TF_Single_Form5(owner) {
  SetName("F_ConsultaPedidosDetalheCliente");
  Caption = "Detalhes do Cliente";
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  Q_Cliente = framework::CriaConsulta(this, "Q_Cliente", SqlCliente());
  DS_Cliente = Create<data::TDataSource>(this, "DS_Cliente");
  DS_Cliente->SetDataSet(Q_Cliente);
  Panel1 = Create<TPanel>(this, "Panel1", this);
  Panel1->Align = alClient;
  auto detalhe = [&](const char* rotulo, const char* nome, const char* campo) {
    auto* l = Create<TLabel>(this, std::string("Label") + nome, Panel1);
    l->Caption = rotulo;
    auto* t = Create<TDBText>(this, std::string("DBText") + nome, Panel1);
    t->SetDataSource(DS_Cliente);
    t->SetDataField(campo);
    return t;
  };
  DBTextContato = detalhe("Contato", "Contato", "CONTATO");
  DBTextEmail = detalhe("Email", "Email", "E_MAIL");
  DBTextEndereco = detalhe("Endereço", "Endereco", "ENDERECO");
  DBTextBairro = detalhe("Bairro", "Bairro", "BAIRRO");
  DBTextCidade = detalhe("Cidade", "Cidade", "CIDADE");
  DBTextUF = detalhe("UF", "UF", "UF");
  DBTextCep = detalhe("Cep", "Cep", "CEP");
  DBTextFone = detalhe("Fone", "Fone", "FONE");
  DBTextFax = detalhe("Fax", "Fax", "FAX");
}

TF_ConsultaPedidosDetalheCliente::~TF_ConsultaPedidosDetalheCliente() {
  if (F_ConsultaPedidosDetalheCliente == this) F_ConsultaPedidosDetalheCliente = nullptr;
}

}  // namespace orv::stock
