#pragma once
// TUpdateSQL: the update object of a query, holding the statements that write one record
// back: ModifySQL, InsertSQL and DeleteSQL. The query runs them through Apply when it applies
// its cached updates (or at once on Post and Delete without cached updates).
//
// Binds: `:NAME` takes the new value of the query's field NAME, `:OLD_NAME` its old value
// (both without regard to case), typed as the field is. A bind that names no field stays
// unbound, and the engine refuses the statement ("ORA-01008: not all variables bound"). A
// statement that is empty or only a comment writes nothing. The statements run on the
// query's database in its current transaction; a statement that touches no row is not an
// error. The SQL may be replaced at any time; the next apply uses the new text.
//
// A component of its form or data module; its link to the query is a free notification, so
// either may be freed first.

#include <string>
#include <string_view>

#include "platform/data/dataset.h"
#include "platform/rtl/component.h"
#include "platform/rtl/strings.h"

namespace orv::data {

class TQuery;

class TUpdateSQL : public rtl::TComponent {
 public:
  explicit TUpdateSQL(rtl::TComponent* owner = nullptr) : rtl::TComponent(owner) {}
  ~TUpdateSQL() override;

  rtl::TStringList ModifySQL;
  rtl::TStringList InsertSQL;
  rtl::TStringList DeleteSQL;
  rtl::TStringList& SQL(TUpdateKind kind);

  // The query this object writes for (set by TQuery::SetUpdateObject), or null.
  TQuery* DataSet() const { return dataset_; }
  // Runs the statement of `kind` for the record the query is applying (or its current
  // record). Throws rtl::EDatabaseError with the database's error; "No dataset" without one.
  void Apply(TUpdateKind kind);
  // Runs one statement for that record of the query, bound as described above.
  static void ExecuteFor(TQuery& query, std::string_view text);

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  friend class TQuery;
  TQuery* dataset_ = nullptr;
};

}  // namespace orv::data
