#include "platform/data/memory_dataset.h"

namespace orv::data {

TClientDataSet::~TClientDataSet() { CloseQuietly(); }

void TClientDataSet::CreateDataSet() {
  CheckInactive();
  if (FieldDefs().Count() == 0)
    for (int i = 0; i < FieldCount(); ++i) {
      const TField& f = Fields(i);
      if (f.FieldKind == fkData) FieldDefs().Add(f.FieldName, f.DataType(), f.Size, f.Required);
    }
  creating_ = true;
  try {
    Open();
  } catch (...) {
    creating_ = false;
    throw;
  }
  creating_ = false;
}

void TClientDataSet::InternalOpen() {
  if (!creating_) DatabaseError("Missing data provider or data packet", Name());
}

void TClientDataSet::EmptyDataSet() {
  CheckActive();
  DiscardRows();
}

}  // namespace orv::data
