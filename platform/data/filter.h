#pragma once
// A dataset's Filter expression, parsed once and evaluated per row (internal to the layer).
//
// Grammar: or-terms of and-terms of [NOT] factors; a factor is a parenthesised expression,
// `operand op operand` with op one of = <> != < > <= >=, or `operand IS [NOT] NULL`. An
// operand is a field name (plain, "quoted" or [bracketed]), a text in single quotes, a
// number, NULL, TRUE or FALSE. `field = NULL` is `field IS NULL`. Comparisons with a Null
// value are false. Texts compare as texts (optionally without regard to case); a text
// constant ending in '*' compared with = or <> matches any text it begins (partial compare).
// Other kinds compare by value, a text constant converted to the field's kind (dates as the
// process formats them); a text that does not convert makes the comparison false.

#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/variant.h"

namespace orv::data {

class TDataSet;

class FilterExpression {
 public:
  ~FilterExpression();
  // Throws rtl::EDatabaseError "Invalid filter expression: <text>" for malformed text.
  static std::unique_ptr<FilterExpression> Parse(std::string_view text);
  // Resolves the field names against the open dataset's fields; throws "Field '<name>' not
  // found".
  void Bind(const TDataSet& dataset);
  // The row's values in the dataset's record layout.
  bool Matches(const rtl::Variant* values, bool case_insensitive, bool partial_compare) const;

  struct Node;

 private:
  FilterExpression();
  std::unique_ptr<Node> root_;
};

}  // namespace orv::data
