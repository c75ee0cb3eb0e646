#pragma once
// TClientDataSet: a dataset held in memory only, with typed fields from its FieldDefs (or
// from the data fields added by code), as the postal-code lookup keeps its addresses. Rows
// are added and edited like any dataset's; nothing is written anywhere. Closing it discards
// its rows.

#include "platform/data/dataset.h"

namespace orv::data {

class TClientDataSet : public TDataSet {
 public:
  explicit TClientDataSet(rtl::TComponent* owner = nullptr) : TDataSet(owner) {}
  ~TClientDataSet() override;

  // Opens the dataset empty with one field per definition (FieldDefs; when empty, the data
  // fields added by code define the layout). Throws on an open dataset.
  void CreateDataSet();
  // Removes every row, pending changes included; the dataset stays open.
  void EmptyDataSet();

 protected:
  // Open without CreateDataSet: "Missing data provider or data packet".
  void InternalOpen() override;
  // Nothing to write: applying cached changes only marks them applied.
  void ApplyRecord(TUpdateKind) override {}

 private:
  bool creating_ = false;
};

}  // namespace orv::data
