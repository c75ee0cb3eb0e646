#pragma once
// The connections of a library that can hold the database while the program waits for its
// user. A connection registers for its whole life; before a modal run, a message box or a
// dialog waits, the user side asks OpenTransaction() and refuses to wait while a connection
// holds a transaction open, since every other session's writes would wait on the answer.
// One registry per build of this layer (each library carries its own).

#include <string>

namespace orv::rtl {

class TTransactionHolder {
 public:
  // True while a transaction is open on the connection (its write lock taken).
  virtual bool TransactionOpen() const = 0;
  // How the connection is named in a refusal.
  virtual std::string HolderName() const = 0;

 protected:
  ~TTransactionHolder() = default;
};

void AddTransactionHolder(const TTransactionHolder& holder);
void RemoveTransactionHolder(const TTransactionHolder& holder);
// The first registered connection with an open transaction, or null.
const TTransactionHolder* OpenTransaction();

}  // namespace orv::rtl
