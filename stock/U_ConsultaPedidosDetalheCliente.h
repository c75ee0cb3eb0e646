#pragma once
// TF_ConsultaPedidosDetalheCliente, "Detalhes do Cliente": the contact details of one client
// (Q_Cliente, parameter codigo_cliente), read-only. The stock screen opens it from the client
// name of its order grid and releases it afterwards.

#include "framework/C_Single_Form5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

namespace orv::stock {

class TF_ConsultaPedidosDetalheCliente : public framework::TF_Single_Form5 {
 public:
  explicit TF_ConsultaPedidosDetalheCliente(ui::TComponent* owner);
  ~TF_ConsultaPedidosDetalheCliente() override;

  data::TQuery* Q_Cliente;
  data::TDataSource* DS_Cliente;
  ui::TPanel* Panel1;
  // One caption and one value per detail, in the dialog's order.
  ui::TDBText* DBTextContato;
  ui::TDBText* DBTextEmail;
  ui::TDBText* DBTextEndereco;
  ui::TDBText* DBTextBairro;
  ui::TDBText* DBTextCidade;
  ui::TDBText* DBTextUF;
  ui::TDBText* DBTextCep;
  ui::TDBText* DBTextFone;
  ui::TDBText* DBTextFax;
};

// The dialog open now; null otherwise.
extern TF_ConsultaPedidosDetalheCliente* F_ConsultaPedidosDetalheCliente;

}  // namespace orv::stock
