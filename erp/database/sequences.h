#pragma once
// The sequences the system draws its keys and numbers from, each with the columns it numbers,
// and the check that each one's next number lies past every number those columns hold: rows
// written with numbers of their own (the demo's orders are numbered by hand) must never meet
// a number drawn later.

#include <string>
#include <vector>

#include "platform/db/session.h"

namespace orv::erp {

struct NumberedColumns {
  std::string sequence;  // "TORVA_VEN.SQ_PEDIDO"
  std::string table;     // "TORVA_VEN.PEDIDO"
  std::vector<std::string> columns;
};

// Every sequence of the reference schema with the table and columns it numbers. An order
// sequence a company names in TORVA_VEN.PARAMETROS.SQ_PEDIDO numbers the orders too.
const std::vector<NumberedColumns>& SequenceColumns();

// Throws DbError, naming the sequence and the table, when a sequence's next number is not past
// every number of its columns; also for a sequence of the system's schemas the list does not
// know, and for one a company's parameters name that is not there. Draws nothing.
void CheckSequences(db::Session& owner);

}  // namespace orv::erp
