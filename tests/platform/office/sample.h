#pragma once
// The sample list the export tests write: accented texts, integers, decimals, dates, date-times,
// Booleans shown as words, and a row of Nulls. readback.py holds the same values.

#include <vector>

#include "platform/data/fields.h"
#include "platform/data/memory_dataset.h"
#include "platform/office/dataset_table.h"
#include "platform/rtl/datetime.h"

namespace orv::office::test {

inline void FillSample(data::TClientDataSet& ds) {
  ds.FieldDefs().Add("ID", data::ftInteger);
  ds.FieldDefs().Add("NOME", data::ftString, 60);
  ds.FieldDefs().Add("QTDE", data::ftInteger);
  ds.FieldDefs().Add("PRECO", data::ftFloat);
  ds.FieldDefs().Add("EMISSAO", data::ftDate);
  ds.FieldDefs().Add("HORA", data::ftDateTime);
  ds.FieldDefs().Add("ATIVO", data::ftBoolean);
  ds.CreateDataSet();
  ds.FieldByName("PRECO").SetDisplayFormat("#,##0.00");
  ds.FieldByName("PRECO").SetDisplayLabel("Preço unitário");
  ds.FieldByName("HORA").SetDisplayFormat("dd/mm/yyyy hh:nn");
  static_cast<data::TBooleanField&>(ds.FieldByName("ATIVO")).DisplayValues = "Sim;Não";
  using rtl::Variant;
  auto when = [](int y, int m, int d, int h = 0, int n = 0) {
    return Variant::FromDateTime(rtl::EncodeDate(y, m, d) + (h * 60 + n) / 1440.0);
  };
  ds.AppendRecord({1, "Linguiça toscana", 12, 1234.5, when(2024, 3, 5), when(2024, 3, 5, 14, 30), true});
  ds.AppendRecord({2, "Açougue São João — filé", -3, 0.125, when(1999, 12, 31), Variant::Null(), false});
  ds.AppendRecord({3, Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(),
                   Variant::Null()});
  ds.AppendRecord({4, "Picanha", 0, 10.0, when(2000, 2, 29), when(2024, 1, 1), true});
}

// The shown columns: ID is not among them, PRECO comes before QTDE.
inline std::vector<DataSetColumn> SampleColumns() {
  return {{"NOME", "Nome do cliente"}, {"PRECO", ""},   {"QTDE", "Quantidade"},
          {"EMISSAO", "Emissão"},      {"HORA", "Hora"}, {"ATIVO", "Ativo"}};
}

}  // namespace orv::office::test
