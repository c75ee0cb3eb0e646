#include <exception>

#include "framework/U_DataModule_Library.h"
#include "framework/U_RotinasGerais.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "stock/ConsultaEstoque.h"
#include "stock/U_ConsultaEstoqueVendas.h"
#include "stock/U_ConsultaPedidosDetalheCliente.h"

// The order drill-down into the sales-order screens, the change check and the client details.

namespace orv::stock {

using namespace orv::ui;

namespace {

const char* const kAtencao = "Atenção";

void Aviso(const std::string& texto) { Application().MessageBox(texto, kAtencao, MB_ICONWARNING); }

// The first column of a statement's first row (Null without rows), on a query of its own.
rtl::Variant Primeiro(const std::string& sql, const char* parametro = nullptr, const rtl::Variant& valor = {}) {
  auto q = framework::DataModule_Library->NovaQuery();
  q->SQL().SetText(sql);
  if (parametro != nullptr) q->ParamByName(parametro).SetValue(valor);
  q->Open();
  return q->IsEmpty() ? rtl::Variant::Null() : q->Fields(0).Value();
}

// A right column read as the drill-down reads it: empty and no row count as 0.
int Direito(const rtl::Variant& v) { return v.IsNull() || v.IsEmpty() ? 0 : static_cast<int>(v.AsDouble()); }

bool Iguais(const rtl::Variant& a, const rtl::Variant& b) {
  if ((a.IsNull() || a.IsEmpty()) && (b.IsNull() || b.IsEmpty())) return true;
  try {
    return a == b;
  } catch (const std::exception&) {
    return false;
  }
}

// The order query's totals over every row of the product: they change with the other orders.
bool TotalDoProduto(const std::string& coluna) {
  return rtl::SameText(coluna, "QUANTIDADE_PEDIDO_CAIXA_TOTAL") || rtl::SameText(coluna, "QUANTIDADE_PEDIDO_PESO_TOTAL");
}

}  // namespace

std::string RamoAtividadeEmpresa(const rtl::Variant& codigo_empresa) {
  return rtl::VarToStr(Primeiro(SqlRamoAtividadeEmpresa(), "CODIGO_EMPRESA", codigo_empresa));
}

void TF_ConsultaEstoqueVendas::B_DetalhePedidoClick(TObject*) {
  if (RamoAtividadeEmpresa(framework::EmpresaAtual()) != "FRIG") return;
  // Without an order there is nothing to open.
  if (!Q_ConsultaDetalhe->Active() || Q_ConsultaDetalhe->IsEmpty()) {
    Aviso("Nenhum pedido selecionado para exibir os detalhes.");
    return;
  }
  if (Direito(Primeiro(SqlPermissaoAlterarPedidos())) == 0) {
    Aviso("Este pedido não pode ser exibido. O Funcionário não tem permissão para Alterar Pedidos enviados para "
          "Expedição. Verifique as permissões no cadastro de Entidade - Funcionário");
    return;
  }
  AbrePedido();
}

void AbreListaNoPedido(orders::TF_DigitacaoPedido& lista, const rtl::Variant& empresa, const rtl::Variant& pedido,
                       rtl::TDateTime emissao) {
  lista.origem = "CA";
  data::TQuery& main = *lista.MainTable;
  main.Close();
  framework::SubstituiTextoSQL(main, "/*FILTRO_DATA*/", " AND PEDIDO.DATA_EMISSAO = :DATA ");
  framework::SubstituiTextoSQL(main, "/*FILTRO_PEDIDO*/", " AND PEDIDO.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ");
  for (const char* zero : {"SOMENTE_AGUARDANDO_LIBERACAO", "REGIAO_VENDA", "CODIGO_EQUIPE_VENDA", "CONSULTA"})
    main.ParamByName(zero).SetAsFloat(0);
  main.ParamByName("CODIGO_EMPRESA").SetValue(empresa);
  main.ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido);
  for (const char* data : {"DATA", "DATA_FINAL"}) {
    main.ParamByName(data).DataType = data::ftDate;
    main.ParamByName(data).SetAsDateTime(emissao);
  }
  main.Open();
}

void TF_ConsultaEstoqueVendas::AbrePedido() {
  data::TQuery& pedidos = *Q_ConsultaDetalhe;
  const rtl::Variant pedido = pedidos.FieldByName("SEQUENCIAL_PEDIDO").Value();
  auto* lista = Create<orders::TF_DigitacaoPedido>(this);
  orders::F_DigitacaoPedido = lista;
  std::exception_ptr falha;
  try {
    AbreListaNoPedido(*lista, pedidos.FieldByName("CODIGO_EMPRESA").Value(), pedido,
                      rtl::DateOf(pedidos.FieldByName("DATA_EMISSAO").AsDateTime()));
    data::TQuery& main = *lista->MainTable;
    bool abre = true;
    if (main.IsEmpty()) {
      abre = false;
      const rtl::Variant equipe = pedidos.FieldByName("ID_EQUIPE_VENDA").Value();
      if (!equipe.IsNull() && !equipe.IsEmpty()) {
        auto q = framework::DataModule_Library->NovaQuery();
        q->SQL().SetText(SqlEquipeVenda());
        q->ParamByName("id_equipe_venda").SetValue(equipe);
        q->Open();
        Aviso(
            "Este pedido não pode ser exibido. O Funcionário não pertence a Equipe de vendas ou não tem permissão para "
            "visualizar os pedidos da equipe.\rVerifique no cadastro da Equipe de Vendas " +
            q->FieldByName("codigo_equipe_venda").AsString() + " - " + q->FieldByName("descricao").AsString() +
            " na aba Usuários");
      } else if (Direito(Primeiro(SqlPermissaoVisualizarPedidos())) == 0) {
        Aviso("Este pedido não pode ser exibido. O Funcionário não tem permissão para visualizar pedidos. Verifique as "
              "permissões no cadastro de Entidade - Funcionário");
      } else {
        // The order list does not show it (its own visibility rules): nothing to change.
        Aviso("Este pedido não pode ser exibido. O pedido não está disponível na Digitação de Pedidos.");
      }
    }
    if (abre) {
      lista->Q_Parametros->Close();
      lista->Q_Parametros->ParamByName("codigo_empresa").SetValue(pedidos.FieldByName("CODIGO_EMPRESA").Value());
      lista->Q_Parametros->Open();
      // The order's rows as they are now: a search the timer runs meanwhile re-reads the query.
      colunas_pedido_.clear();
      for (int i = 0; i < pedidos.FieldCount(); ++i) colunas_pedido_.push_back(pedidos.Fields(i).FieldName);
      linhas_pedido_ = LinhasDoPedido(pedidos, pedido);
      pedido_instantaneo_ = pedido;
      instantaneo_ = true;
      struct Libera {
        ~Libera() {
          if (orders::F_DigitacaoPedidoDetalhe != nullptr) orders::F_DigitacaoPedidoDetalhe->Release();
        }
      } libera;
      lista->B_Altera->Click();
    }
  } catch (const rtl::EAbort&) {
  } catch (...) {
    falha = std::current_exception();
  }
  lista->Release();
  struct Esquece {
    TF_ConsultaEstoqueVendas& tela;
    ~Esquece() {
      tela.instantaneo_ = false;
      tela.linhas_pedido_.clear();
    }
  } esquece{*this};
  if (pedidos.Active() && PedidoAlterado(pedidos)) {
    LayoutConsulta = std::make_unique<TcxGridStatus>(*DBTVConsulta);
    LayoutDetalhe = std::make_unique<TcxGridStatus>(*DBTVConsultaDetalhe);
    std::exception_ptr falha_job;
    const rtl::Variant on_line = framework::BuscaConfiguracao("estoque_on_line");
    if (!on_line.IsNull() && !on_line.IsEmpty() && on_line.AsDouble() == 0) {
      try {
        Q_AtualizaEstoque->ExecSQL();
      } catch (...) {
        // Reported once the grids show the changed order.
        falha_job = std::current_exception();
      }
      lbl_ultimaAtualizacaoJob->Caption = UltimaAtualizacaoEstoque(*this);
    }
    pedidos.Close();
    pedidos.Open();
    AtualizaTotaisProduto();
    LayoutConsulta->Restore(*DBTVConsulta);
    LayoutDetalhe->Restore(*DBTVConsultaDetalhe);
    if (!falha && falha_job) falha = falha_job;
  }
  if (falha) std::rethrow_exception(falha);
}

std::vector<std::pair<std::string, TF_ConsultaEstoqueVendas::Linha>> TF_ConsultaEstoqueVendas::LinhasDoPedido(
    data::TDataSet& query, const rtl::Variant& pedido) const {
  std::vector<std::pair<std::string, Linha>> linhas;
  const data::TBookmark marca = query.GetBookmark();
  query.DisableControls();
  struct Volta {
    data::TDataSet& q;
    data::TBookmark marca;
    ~Volta() {
      if (q.BookmarkValid(marca)) q.GotoBookmark(marca);
      q.EnableControls();
    }
  } volta{query, marca};
  for (query.First(); !query.Eof(); query.Next()) {
    if (!Iguais(query.FieldByName("SEQUENCIAL_PEDIDO").Value(), pedido)) continue;
    Linha valores;
    for (const std::string& c : colunas_pedido_) {
      const data::TField* f = query.FindField(c);
      valores.push_back(f != nullptr ? f->Value() : rtl::Variant::Null());
    }
    linhas.emplace_back(query.FieldByName("CHAVE").AsString(), std::move(valores));
  }
  return linhas;
}

bool TF_ConsultaEstoqueVendas::PedidoAlterado(data::TQuery& AQuery) {
  if (!instantaneo_) {
    if (AQuery.IsEmpty()) return false;
    colunas_pedido_.clear();
    for (int i = 0; i < AQuery.FieldCount(); ++i) colunas_pedido_.push_back(AQuery.Fields(i).FieldName);
    pedido_instantaneo_ = AQuery.FieldByName("SEQUENCIAL_PEDIDO").Value();
    linhas_pedido_ = LinhasDoPedido(AQuery, pedido_instantaneo_);
  }
  if (linhas_pedido_.empty()) return false;
  const rtl::Variant pedido = pedido_instantaneo_;
  auto nova = framework::DataModule_Library->NovaQuery();
  nova->SQL().SetText(AQuery.SQL().Text());
  for (int i = 0; i < nova->ParamCount() && i < AQuery.ParamCount(); ++i) {
    data::TParam& p = nova->Params()[i];
    const data::TParam& original = AQuery.Params()[i];
    p.DataType = original.DataType;
    if (rtl::SameText(p.Name, "SEQUENCIAL_PEDIDO")) p.SetValue(pedido);
    else p.SetValue(original.Value());
  }
  nova->Open();
  // Compared by each row's key, with the number of rows: an item deleted, or the whole order
  // gone from the query (cancelled), is a change too.
  std::size_t linhas = 0;
  for (nova->First(); !nova->Eof(); nova->Next(), ++linhas) {
    const std::string chave = nova->FieldByName("CHAVE").AsString();
    auto antes = std::find_if(linhas_pedido_.begin(), linhas_pedido_.end(),
                              [&](const auto& l) { return l.first == chave; });
    if (antes == linhas_pedido_.end()) return true;
    for (std::size_t c = 0; c < colunas_pedido_.size(); ++c) {
      if (TotalDoProduto(colunas_pedido_[c])) continue;
      const data::TField* f = nova->FindField(colunas_pedido_[c]);
      if (f != nullptr && !Iguais(f->Value(), antes->second[c])) return true;
    }
  }
  return linhas != linhas_pedido_.size();
}

void TF_ConsultaEstoqueVendas::DBTVConsultaDetalheRAZAO_SOCIAL_CLIENTEPropertiesStartClick(TObject*) {
  auto* dialogo = Create<TF_ConsultaPedidosDetalheCliente>(&Application());
  F_ConsultaPedidosDetalheCliente = dialogo;
  struct Fim {
    TF_ConsultaPedidosDetalheCliente* d;
    ~Fim() {
      d->Q_Cliente->Close();
      d->Release();
    }
  } fim{dialogo};
  dialogo->Q_Cliente->Close();
  dialogo->Q_Cliente->ParamByName("codigo_cliente").SetValue(Q_ConsultaDetalhe->FieldByName("CODIGO_CLIENTE").Value());
  dialogo->Q_Cliente->Open();
  dialogo->ShowModal();
}

}  // namespace orv::stock
