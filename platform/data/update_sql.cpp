#include "platform/data/update_sql.h"

#include "platform/data/params.h"
#include "platform/data/query.h"
#include "platform/rtl/format.h"

namespace orv::data {

TUpdateSQL::~TUpdateSQL() {
  if (dataset_) dataset_->SetUpdateObject(nullptr);
}

void TUpdateSQL::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  rtl::TComponent::Notification(component, operation);
  if (operation == rtl::opRemove && dataset_ && static_cast<rtl::TComponent*>(dataset_) == component) dataset_ = nullptr;
}

rtl::TStringList& TUpdateSQL::SQL(TUpdateKind kind) {
  switch (kind) {
    case ukModify:
      return ModifySQL;
    case ukInsert:
      return InsertSQL;
    case ukDelete:
      return DeleteSQL;
  }
  return ModifySQL;
}

void TUpdateSQL::Apply(TUpdateKind kind) {
  if (!dataset_) DatabaseError("No dataset", Name());
  ExecuteFor(*dataset_, SQL(kind).Text());
}

void TUpdateSQL::ExecuteFor(TQuery& query, std::string_view text) {
  if (rtl::Trim(text).empty()) return;
  db::Params binds;
  for (const std::string& name : TParams::BindNames(text)) {
    const bool old = name.size() > 4 && SameName(std::string_view(name).substr(0, 4), "OLD_");
    const TField* field = query.FindField(old ? std::string_view(name).substr(4) : std::string_view(name));
    if (!field) continue;
    binds.Set(name, ToEngine(old ? field->OldValue() : field->Value(), field->DataType()));
  }
  CallEngine([&] { query.EngineFor(text).Execute(text, binds); });
}

}  // namespace orv::data
